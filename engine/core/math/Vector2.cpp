/*
 * Carries out the Vector2 operations that need more than a line or two, or that need the full
 * Vector3 type, which the header only forward-declares. The functions keep no state and take
 * vectors by value; SmoothDamp alone writes back to the caller, through its velocity reference.
 * MoveTowards and ClampMagnitude compare squared lengths first, so a square root is taken only
 * when the vector really has to change.
 */
#include "engine/core/math/Vector2.h"

#include "engine/core/math/Vector3.h"

#include <cstdio>

namespace kiln {

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

Vector3 Vector2::ToVector3() const { return Vector3(x, y, 0.0f); }

std::string Vector2::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", x, y);
    return buffer;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 diff = target - current;
    const float sqrDist = diff.sqrMagnitude();
    // The zero test keeps the division below from becoming 0 / 0. The sign test is needed because
    // squaring would hide a negative step, which moves away from target instead of arriving.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    if (vector.sqrMagnitude() > maxLength * maxLength) return vector.normalized() * maxLength;
    return vector;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const double denominator = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    if (denominator < 1e-15) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double cosine = Mathf::Clamp(static_cast<float>(Dot(from, to) / denominator), -1.0f, 1.0f);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Project(Vector2 vector, Vector2 onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero();
    // Dividing by the squared length cancels the length of onNormal: (3, 4) onto (2, 0) gives 6 /
    // 4 = 1.5 and so (3, 0).
    return onNormal * (Dot(vector, onNormal) / sqrMag);
}

Vector2 Vector2::ProjectOnPlane(Vector2 vector, Vector2 planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    if (sqrMag < Mathf::Epsilon) return vector;
    return vector - planeNormal * (Dot(vector, planeNormal) / sqrMag);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    Vector3 velocity3 = velocity.ToVector3();
    const Vector3 result =
        Vector3::SmoothDamp(current.ToVector3(), target.ToVector3(), velocity3, smoothTime, maxSpeed, deltaTime);
    velocity = Vector2(velocity3);
    return Vector2(result);
}

}  // namespace kiln
