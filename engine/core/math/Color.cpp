/*
 * Converts colours between float channels, 8-bit channels, hue-saturation-value and text. Both
 * byte paths, ToByte and LerpByte, round through RoundToInt and clamp to 0..255. ToColor32
 * delegates to the Color32 constructor, so float-to-byte rounding lives in one place.
 */
#include "engine/core/math/Color.h"

#include <cstdio>

namespace kiln {

namespace {

// NaN slips through Clamp01, whose comparisons are both false, and RoundToInt then makes it 0.
// Halves go to even: 0.5 scales to 127.5 and is stored as 128.
std::uint8_t ToByte(float unit) {
    return static_cast<std::uint8_t>(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(unit) * 255.0f), 0, 255));
}

// t may lie outside [0, 1], so the clamp is needed: 200 to 250 at t = 2 gives 300, stored as 255.
std::uint8_t LerpByte(std::uint8_t x, std::uint8_t y, float t) {
    const float value = static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t;
    return static_cast<std::uint8_t>(Mathf::Clamp(Mathf::RoundToInt(value), 0, 255));
}

}  // namespace

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color32 Color::ToColor32() const { return Color32(*this); }

std::string Color::ToString() const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
    return buffer;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    if (s == 0.0f) return {v, v, v, 1.0f};
    if (v == 0.0f) return black();
    const float hue6 = Mathf::Repeat(h, 1.0f) * 6.0f;
    const int sector = Mathf::FloorToInt(hue6);
    const float f = hue6 - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    Color result;
    // Repeat can return its upper bound, making sector 6; the modulo folds that onto sector 0. For
    // h = 0.5, s = v = 1: sector 3, f = 0, p = 0, q = 1, giving cyan.
    switch (sector % 6) {
        case 0: result = {v, t, p}; break;
        case 1: result = {q, v, p}; break;
        case 2: result = {p, v, t}; break;
        case 3: result = {p, q, v}; break;
        case 4: result = {t, p, v}; break;
        default: result = {v, p, q}; break;
    }
    if (!hdr) {
        result.r = Mathf::Clamp01(result.r);
        result.g = Mathf::Clamp01(result.g);
        result.b = Mathf::Clamp01(result.b);
    }
    return result;
}

void Color::RGBToHSV(Color rgb, float& outH, float& outS, float& outV) {
    const float maxC = rgb.maxColorComponent();
    const float minC = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = maxC - minC;
    outV = maxC;
    outS = maxC > 0.0f ? delta / maxC : 0.0f;
    // Greys have no hue; returning here also avoids dividing by zero below.
    if (delta <= 0.0f) {
        outH = 0.0f;
        return;
    }
    float hue;
    if (maxC == rgb.r) hue = (rgb.g - rgb.b) / delta;
    else if (maxC == rgb.g) hue = 2.0f + (rgb.b - rgb.r) / delta;
    else hue = 4.0f + (rgb.r - rgb.g) / delta;
    hue /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, wrapped to 0.917.
    if (hue < 0.0f) hue += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which must become 0.
    if (hue >= 1.0f) hue -= 1.0f;
    outH = hue;
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::string Color32::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "RGBA(%d, %d, %d, %d)", r, g, b, a);
    return buffer;
}

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

}  // namespace kiln
