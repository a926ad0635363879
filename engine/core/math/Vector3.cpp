/*
 * Computes the longer Vector3 operations: stepping, angles, projection, turning one direction into
 * another, building perpendicular axes and damped following. Slerp and RotateTowards split a
 * vector into length and direction, turn the direction with a quaternion through RotateAbout and
 * scale the result back. Inputs with no usable rotation axis take separate branches: near-zero or
 * parallel vectors are handled in a straight line, opposite ones borrow an axis from
 * AnyPerpendicular. Nothing is stored between calls, so callers of SmoothDamp must keep its
 * velocity and pass it in again.
 */
#include "engine/core/math/Vector3.h"

#include "engine/core/math/Quaternion.h"

#include <cstdio>

namespace kiln {

namespace {

// Serves two tests: the shortest length that still has a direction, and how near to 1 or -1 a
// cosine may come before the cross product is no longer used as an axis.
constexpr float kSlerpEpsilon = 1e-6f;

// Some unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(Vector3 n) {
    // The helper axis must not be parallel to n, or the cross product would vanish. Below 0.9
    // right() is far enough from n; otherwise n lies mostly along x and up() is. For n = forward()
    // the result is (0, -1, 0).
    const Vector3 axis = Vector3::Cross(std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up(), n);
    return axis.normalized();
}

Vector3 RotateAbout(Vector3 unitAxis, float radians, Vector3 v) {
    // AngleAxis takes degrees, while the callers here work in radians.
    return Quaternion::AngleAxis(radians * Mathf::Rad2Deg, unitAxis) * v;
}

// Moves a length towards another by at most maxDelta.
float ClampedMove(float from, float to, float maxDelta) {
    // The sign of delta picks the direction and maxDelta limits the step: 5 towards 2 by at most 1
    // gives 4, by at most 10 gives 2.
    const float delta = to - from;
    if (delta > 0.0f) return from + Mathf::Min(delta, maxDelta);
    return from - Mathf::Min(-delta, maxDelta);
}

}  // namespace

std::string Vector3::ToString() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", x, y, z);
    return buffer;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 diff = target - current;
    const float sqrDist = diff.sqrMagnitude();
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    if (vector.sqrMagnitude() > maxLength * maxLength) return vector.normalized() * maxLength;
    return vector;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    // The product is formed in double because two small squared lengths could underflow to zero in
    // float.
    const double denominator = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    if (denominator < 1e-15) return 0.0f;
    const double cosine = Mathf::Clamp(static_cast<float>(Dot(from, to) / denominator), -1.0f, 1.0f);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero();
    return onNormal * (Dot(vector, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    if (sqrMag < Mathf::Epsilon) return vector;
    return vector - planeNormal * (Dot(vector, planeNormal) / sqrMag);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float aMag = a.magnitude();
    const float bMag = b.magnitude();
    if (aMag < kSlerpEpsilon || bMag < kSlerpEpsilon) return LerpUnclamped(a, b, t);
    // Length and direction are interpolated separately: from length 1 to length 3 at t = 0.5 the
    // result has length 2, halfway through the turn. A t outside [0, 1] extrapolates both.
    const float length = Mathf::LerpUnclamped(aMag, bMag, t);
    const Vector3 aNorm = a / aMag;
    const float cosine = Dot(a, b) / (aMag * bMag);
    if (cosine > 1.0f - kSlerpEpsilon) return LerpUnclamped(a, b, t);
    // Opposite vectors have a zero cross product, so a perpendicular axis is chosen and the half
    // turn of PI is scaled by t.
    if (cosine < -1.0f + kSlerpEpsilon) {
        return RotateAbout(AnyPerpendicular(aNorm), Mathf::PI * t, aNorm) * length;
    }
    const Vector3 axis = Cross(a, b).normalized();
    const float angle = std::acos(Mathf::Clamp(cosine, -1.0f, 1.0f)) * t;
    return RotateAbout(axis, angle, aNorm) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    const float currentMag = current.magnitude();
    const float targetMag = target.magnitude();
    if (currentMag < kSlerpEpsilon || targetMag < kSlerpEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 currentNorm = current / currentMag;
    const Vector3 targetNorm = target / targetMag;
    const float cosine = Dot(currentNorm, targetNorm);
    // The directions already agree, so only the length is left to change and a straight move does
    // that.
    if (cosine > 1.0f - kSlerpEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3 rotated;
    if (cosine < -1.0f + kSlerpEpsilon) {
        rotated = RotateAbout(AnyPerpendicular(currentNorm), maxRadiansDelta, currentNorm);
    } else {
        // No clamp is needed before acos: the two tests above have already kept cosine inside (-1,
        // 1).
        const float angle = std::acos(cosine);
        const Vector3 axis = Cross(currentNorm, targetNorm).normalized();
        // Capping the turn at the remaining angle stops it at the target direction.
        rotated = RotateAbout(axis, Mathf::Min(maxRadiansDelta, angle), currentNorm);
    }
    return rotated * ClampedMove(currentMag, targetMag, maxMagnitudeDelta);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    // Normalize turns a very short vector into exact zero, so comparing with 0 is a reliable test
    // here.
    if (normal.sqrMagnitude() == 0.0f) normal = forward();
    // ProjectOnPlane comes after the normal is settled, because the tangent must be perpendicular
    // to its final value, including the forward() fallback.
    tangent = ProjectOnPlane(tangent, normal).normalized();
    if (tangent.sqrMagnitude() == 0.0f) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    binormal = ProjectOnPlane(ProjectOnPlane(binormal, normal), tangent).normalized();
    // A binormal lying in the plane of the other two has nothing left after both projections; the
    // cross product supplies the third axis.
    if (binormal.sqrMagnitude() == 0.0f) binormal = Cross(normal, tangent).normalized();
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    // Written as a negation so that a NaN deltaTime also returns here; velocity is left untouched.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x) that avoids the exponential. With smoothTime 0.5 and
    // deltaTime 0.25, omega is 4, x is 1 and decay is 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 originalTarget = target;
    // Limiting the distance limits the speed. With an infinite maxSpeed the comparison inside
    // ClampMagnitude fails and change stays whole.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // Moves the working target nearer when change was shortened; originalTarget keeps the real one
    // for the arrival test.
    target = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Arrived past the target: stop there instead of overshooting.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero();
    }
    return output;
}

}  // namespace kiln
