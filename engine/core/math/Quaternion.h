#pragma once

#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {

/// A rotation as a unit quaternion (x, y, z, w). Plain value.
///
/// The frame is left-handed (x right, y up, z forward): a positive angle about
/// an axis turns clockwise when seen looking along the axis, so
/// AngleAxis(90, up) turns forward into right. Angles are degrees. a * b
/// applies b first, then a. A default-constructed Quaternion is the identity.
/// == is approximate (the two rotate alike within about 0.1 degree);
/// q and -q are the same rotation and compare equal.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// The rotation that turns z degrees about z, then x degrees about x, then
    /// y degrees about y (all about the fixed world axes).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// The Euler angles (degrees) that Euler() turns back into this rotation,
    /// each in [0, 360). At x = +-90 (gimbal lock) z is 0 and y takes the turn.
    Vector3 eulerAngles() const;

    /// angle degrees about axis (any length). A zero axis gives the identity.
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    /// The angle in degrees, [0, 360], and unit axis of this rotation; the
    /// identity gives 0 about (1, 0, 0).
    void ToAngleAxis(float& outAngleDegrees, Vector3& outAxis) const;
    /// The rotation whose forward (+z) is `forward` and whose up is as close
    /// to `upwards` as possible. Zero forward gives the identity; up parallel
    /// to forward gives the plain from-forward rotation.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
    /// The shortest rotation that turns the direction from into to (any
    /// lengths). Opposite vectors turn 180 degrees about some perpendicular
    /// axis; a zero vector gives the identity.
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    /// from turned towards to by at most maxDegreesDelta; never overshoots (a
    /// negative delta turns away).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    /// The angle in degrees, [0, 180], between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// The opposite rotation. A zero quaternion gives the identity.
    static Quaternion Inverse(Quaternion rotation);
    /// Unit length; a (near) zero quaternion gives the identity.
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    /// No component is NaN or infinite.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    void Normalize() { *this = Normalize(*this); }
    /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear interpolation along the shorter arc, t clamped to
    /// [0, 1]: cheaper than Slerp, uneven in speed.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);

    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
    /// "(x, y, z, w)" with five decimals.
    std::string ToString() const;
};

/// Applies rhs first, then lhs.
constexpr Quaternion operator*(Quaternion lhs, Quaternion rhs) {
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
            lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
            lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}
/// The point or direction rotated (rotation assumed unit length).
Vector3 operator*(Quaternion rotation, Vector3 point);
/// Approximately the same rotation: |Dot| > 1 - 1e-6.
bool operator==(Quaternion a, Quaternion b);
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

}  // namespace kiln
