/*
 * Defines a four-float value type whose arithmetic is mostly constexpr and inline, with text
 * formatting, MoveTowards and Project implemented separately. Lengths, dot products and
 * comparisons count w just like x, y and z, so a point with w = 1 is longer than the same
 * direction with w = 0. Conversions from smaller vectors fill the missing components with zero
 * unless w is given, and conversions back simply discard them. The operators after the struct
 * build on the same component access and return new values.
 */
#pragma once

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Debug.h"

#include <string>

namespace kiln {

/// A 4D vector (homogeneous points, shader parameters, matrix columns).
/// Plain value; == and != are approximate (closer than 1e-5 is equal).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    // w is left out of the initializer list and so keeps its default of 0.
    constexpr Vector4(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    /// w = 0 (a direction); pass w = 1 for a point.
    explicit constexpr Vector4(Vector3 v, float wValue = 0.0f) : x(v.x), y(v.y), z(v.z), w(wValue) {}
    /// z = w = 0.
    explicit constexpr Vector4(Vector2 v) : x(v.x), y(v.y) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    /// 0..3 -> x, y, z, w; any other index asserts and reads x.
    float operator[](int index) const {
        KILN_ASSERT(index >= 0 && index <= 3, "Vector4 index must be 0..3");
        return index == 1 ? y : (index == 2 ? z : (index == 3 ? w : x));
    }
    float& operator[](int index) {
        KILN_ASSERT(index >= 0 && index <= 3, "Vector4 index must be 0..3");
        // Returns a reference, so v[3] = 1 writes w. This chain must keep the same order as the
        // const overload.
        return index == 1 ? y : (index == 2 ? z : (index == 3 ? w : x));
    }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Avoids the square root, which keeps it constexpr and makes it the cheaper choice for
    // comparing lengths.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    /// Unit length, or zero when the magnitude is at most 1e-5.
    Vector4 normalized() const {
        const float mag = magnitude();
        // Divides w as well: (0, 3, 0, 4) has magnitude 5 and becomes (0, 0.6, 0, 0.8).
        return mag > 1e-5f ? Vector4(x / mag, y / mag, z / mag, w / mag) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
    /// Drops w (no perspective divide).
    constexpr Vector3 ToVector3() const { return {x, y, z}; }
    // Drops both z and w, again without dividing by w.
    constexpr Vector2 ToVector2() const { return {x, y}; }
    /// "(x, y, z, w)" with two decimals.
    std::string ToString() const;

    // Plain float comparison: 0 equals -0, and a NaN component makes the result false.
    constexpr bool IsExactlyEqual(Vector4 o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The difference is built by hand because operator- for two vectors is declared only after the
    // struct.
    static float Distance(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude(); }
    // Clamping t first keeps the result between a and b; LerpUnclamped does the arithmetic for
    // both.
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        // Values of t outside [0, 1] continue along the line: from 2 to 4, t = 1.5 gives 5.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    /// current moved towards target by at most maxDistanceDelta; never overshoots.
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    // Works per component, so the result may equal neither input: (1, 5, 0, 0) and (3, 2, 0, 0)
    // give (1, 2, 0, 0).
    static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    /// Projection onto b (any length); zero when b is zero.
    static Vector4 Project(Vector4 a, Vector4 b);

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(Vector4 o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(Vector4 o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // Divides without testing s; under IEEE arithmetic a zero gives infinite or NaN components.
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
// Only scalars are accepted here; the componentwise product of two vectors is Scale.
constexpr Vector4 operator*(Vector4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, Vector4 v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator/(Vector4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
// The limit is 1e-5 squared, which saves the square root. Closeness is not transitive, and a
// vector with a NaN or infinite component compares unequal even to itself, since infinity minus
// infinity is NaN.
constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 1e-10f; }
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace kiln
