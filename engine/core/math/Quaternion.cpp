/*
 * Builds, blends, measures and takes apart rotations held as quaternions. Public angles are in
 * degrees, while the trigonometry runs on half angles in radians, largely in double, and narrows
 * to float at the end. FromBasis and the interpolations finish in Normalize, so rounding drift and
 * unusable lengths are handled in one place. RotateTowards measures the gap with Angle and hands a
 * fraction of it to SlerpUnclamped. No state is kept between calls.
 */
#include "engine/core/math/Quaternion.h"

#include <cstdio>

namespace kiln {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Wraps into [0, 360), snapping values a hair below 360 (or below 0) to 0 so
// a round trip of 0 does not come back as 359.9999.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    // Floats just below 360 are about 3e-5 apart, so after this snap the narrowing cast cannot
    // round up to 360 itself.
    if (wrapped > 360.0 - 1e-4) wrapped = 0.0;
    return static_cast<float>(wrapped);
}

// Takes the angle already halved, so callers multiply by 0.5 first. Axis 0 is x, 1 is y, and
// anything else is z.
Quaternion AxisHalf(double halfRadians, int axis) {
    const float s = static_cast<float>(std::sin(halfRadians));
    const float c = static_cast<float>(std::cos(halfRadians));
    if (axis == 0) return {s, 0.0f, 0.0f, c};
    if (axis == 1) return {0.0f, s, 0.0f, c};
    return {0.0f, 0.0f, s, c};
}

// Quaternion of an orthonormal basis given as columns (Shepperd's method:
// divide by the largest diagonal term for accuracy).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const double m00 = right.x, m01 = up.x, m02 = forward.x;
    const double m10 = right.y, m11 = up.y, m12 = forward.y;
    const double m20 = right.z, m21 = up.z, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0.0) {
        // For a rotation matrix trace + 1 is 4w², so s is 1 / (4w). A 90 degree turn about y has
        // trace 1: s is 0.3536, and qw and qy both come to 0.7071.
        const double s = 0.5 / std::sqrt(trace + 1.0);
        qw = 0.25 / s;
        qx = (m21 - m12) * s;
        qy = (m02 - m20) * s;
        qz = (m10 - m01) * s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion::Normalize(Quaternion(static_cast<float>(qx), static_cast<float>(qy),
                                            static_cast<float>(qz), static_cast<float>(qw)));
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const Quaternion qx = AxisHalf(xDegrees * kDeg2Rad * 0.5, 0);
    const Quaternion qy = AxisHalf(yDegrees * kDeg2Rad * 0.5, 1);
    const Quaternion qz = AxisHalf(zDegrees * kDeg2Rad * 0.5, 2);
    return qy * qx * qz;   // z first, then x, then y
}

Vector3 Quaternion::eulerAngles() const {
    // Elements of the rotation matrix Ry * Rx * Rz, in double for accuracy.
    const Quaternion q = normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    // cos(x) from the forward column is well conditioned near +-90, unlike asin.
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    // cosX is never negative, so x lands in [-90, 90] before wrapping. The angles may therefore
    // differ from those given to Euler while describing the same rotation: (100, 0, 0) reads back
    // as about (80, 180, 180).
    const double ex = std::atan2(-m12, cosX);
    double ey, ez;
    // m02, m22, m10 and m11 all carry a factor cos(x), so near zero their ratios are only rounding
    // noise. In the other branch, Euler(90, 30, 10) reads back as about (90, 20, 0).
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: y and z turn about the same axis; give it all to y.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    const double len = std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                                 static_cast<double>(axis.z) * axis.z);
    if (len < 1e-12) return identity();
    const double half = angleDegrees * kDeg2Rad * 0.5;
    // Dividing by len here normalises the axis and applies the sine in one step.
    const double s = std::sin(half) / len;
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& outAngleDegrees, Vector3& outAxis) const {
    const Quaternion q = normalized();
    // Rounding can leave w slightly outside [-1, 1], where acos returns NaN. A negative w gives an
    // angle above 180: -0.7071 reads as about 270 degrees.
    const double w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    outAngleDegrees = static_cast<float>(2.0 * std::acos(w) * kRad2Deg);
    const double s = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                               static_cast<double>(q.z) * q.z);
    // Without a vector part there is no axis to recover. The angle is reset as well, because w =
    // -1 would otherwise report 360 for no rotation.
    if (s < 1e-7) {
        outAngleDegrees = 0.0f;
        outAxis = Vector3::right();
        return;
    }
    outAxis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // upwards only fixes the plane that holds the up direction. The cross product drops its part
    // along f, and u is then rebuilt from f and r, which are unit length and perpendicular, so it
    // needs no normalising.
    const Vector3 r = Vector3::Cross(upwards, f).normalized();
    if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
    const Vector3 from = fromDirection.normalized();
    const Vector3 to = toDirection.normalized();
    if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(from, to);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, leaving no axis below. Any
    // perpendicular axis will do: right x from, or up x from when from lies along x. AngleAxis
    // accepts its length as it is.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), from);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), from);
        return AngleAxis(180.0f, axis);
    }
    // Half-way quaternion: (from x to, 1 + from.to) normalised is the rotation
    // by the angle between them, without any trigonometry.
    const Vector3 c = Vector3::Cross(from, to);
    // The vector part has length sin(angle) and w is 1 + cos(angle), whose ratio is tan(angle /
    // 2). At 90 degrees both are 1, and normalising gives 0.7071 each.
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Also keeps the division below away from zero.
    if (angle == 0.0f) return to;
    // Only the upper end is capped, so a negative delta gives a negative t, which needs the
    // unclamped slerp. With 90 degrees between them and a limit of 30, t is 1/3.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The relative rotation conj(a) * b, measured with atan2: exact 0 for equal
    // inputs and accurate for small angles, where acos(dot) is not.
    const Quaternion r = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    const double v = std::sqrt(static_cast<double>(r.x) * r.x + static_cast<double>(r.y) * r.y +
                               static_cast<double>(r.z) * r.z);
    // The absolute value of w makes q and -q measure alike and keeps the result within 180
    // degrees.
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(static_cast<double>(r.w))) * kRad2Deg);
}

Quaternion Quaternion::Inverse(Quaternion rotation) {
    const float n = Dot(rotation, rotation);
    if (n <= 0.0f || !std::isfinite(n)) return identity();
    // Dividing the conjugate by the squared length inverts non-unit input too: (0, 0, 0, 2) has n
    // = 4 and gives w = 0.5.
    return {-rotation.x / n, -rotation.y / n, -rotation.z / n, rotation.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float mag = std::sqrt(Dot(q, q));
    // Written as a negated comparison so that a NaN length also ends in the identity.
    if (!(mag > 1e-12f) || !std::isfinite(mag)) return identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double d = Dot(a, b);
    double sign = 1.0;
    if (d < 0.0) {   // take the shorter arc
        d = -d;
        sign = -1.0;
    }
    double wa, wb;
    // This also catches a dot product rounded above 1, which acos could not take. The limit is
    // about 3.6 degrees of rotation.
    if (d > 0.9995) {
        // Nearly equal: sin(theta) is tiny, a normalised lerp is as good.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(d);
        const double sinTheta = std::sin(theta);
        // For rotations 90 degrees apart theta is 45 degrees, so t = 0.5 weights both by 0.3827 /
        // 0.7071 = 0.541.
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Normalize(Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                                static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // q and -q are the same rotation, so flipping b's weight when the dot is negative blends along
    // the shorter arc.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize(Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w));
}

std::string Quaternion::ToString() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return buffer;
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(q x v) + 2 q x (q x v), with q's vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    // Turning forward by 90 degrees about up gives t = (1.414, 0, 0), so the sum is (0, 0, 1) +
    // (1, 0, 0) + (0, 0, -1) = (1, 0, 0).
    return v + q.w * t + Vector3::Cross(u, t);
}

bool operator==(Quaternion a, Quaternion b) {
    // Expects unit quaternions, since the dot scales with length: a zero quaternion does not even
    // equal itself. Being a tolerance, it is not transitive.
    return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

}  // namespace kiln
