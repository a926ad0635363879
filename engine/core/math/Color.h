#pragma once

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector4.h"
#include "engine/runtime/Debug.h"

#include <cstdint>
#include <string>

namespace kiln {

struct Color32;

/// A colour with float channels, normally in [0, 1] (values above 1 are kept
/// for bright light colours). Alpha defaults to 1 (opaque). Plain value;
/// == is approximate (as Vector4).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    /// Channels divided by 255.
    explicit Color(Color32 c);

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    /// A warm yellow (1, 0.92, 0.016), not pure (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    /// Transparent black.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    /// 0..3 -> r, g, b, a; any other index asserts and reads r.
    float operator[](int index) const {
        KILN_ASSERT(index >= 0 && index <= 3, "Color index must be 0..3");
        return index == 1 ? g : (index == 2 ? b : (index == 3 ? a : r));
    }

    /// Perceived brightness: 0.299 r + 0.587 g + 0.114 b.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    /// The largest of r, g, b (alpha ignored).
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    /// Channels rounded to 0..255 after clamping to [0, 1]; NaN gives 0.
    Color32 ToColor32() const;
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    /// "RGBA(r, g, b, a)" with three decimals.
    std::string ToString() const;

    static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// Hue, saturation and value all in [0, 1] (hue wraps). hdr = false
    /// clamps the result to [0, 1]. Alpha is 1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    /// Hue in [0, 1), saturation and value in [0, 1] for colours in range.
    static void RGBToHSV(Color rgb, float& outH, float& outS, float& outV);
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Componentwise product (tinting).
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
constexpr bool operator==(Color x, Color y) { return x.ToVector4() == y.ToVector4(); }
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

/// A colour with 8-bit channels (texture pixels, vertex colours).
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}
    /// Clamped to [0, 1], times 255, rounded; NaN gives 0.
    explicit Color32(Color c);

    Color ToColor() const { return Color(*this); }
    /// "RGBA(r, g, b, a)" as integers.
    std::string ToString() const;

    static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    /// Each channel rounded and clamped to 0..255.
    static Color32 LerpUnclamped(Color32 x, Color32 y, float t);
};

constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

}  // namespace kiln
