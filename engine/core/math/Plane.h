#pragma once

#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {

/// An infinite plane: the points p with Dot(normal, p) + distance = 0. Plain value.
///
/// normal is unit length (the constructors normalise it); distance is the
/// signed distance from the plane to the origin along the normal, so a plane
/// through point q has distance -Dot(normal, q). The side the normal points
/// to is the positive side.
struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0.0f;

    constexpr Plane() = default;
    /// Through inPoint, facing inNormal.
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(inNormal.normalized(), inPoint)) {}
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    /// Through three points, normal = Cross(b - a, c - a) normalised
    /// (collinear points give a zero normal).
    Plane(Vector3 a, Vector3 b, Vector3 c);

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { *this = Plane(inNormal, inPoint); }
    void Set3Points(Vector3 a, Vector3 b, Vector3 c) { *this = Plane(a, b, c); }
    /// Faces the other way; same points.
    void Flip() { normal = -normal; distance = -distance; }
    Plane flipped() const { Plane p = *this; p.Flip(); return p; }
    /// Moves the plane by translation.
    void Translate(Vector3 translation) { distance -= Vector3::Dot(normal, translation); }

    /// Signed: positive on the normal's side.
    constexpr float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    /// True on the positive (normal's) side; points on the plane are not.
    constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    /// True when both points are on the positive side, or both on the other
    /// side or on the plane.
    bool SameSide(Vector3 a, Vector3 b) const;
    Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }

    /// Intersects the ray with the plane. True with outEnter = the distance
    /// along the ray when the ray hits in front of its origin. A ray parallel
    /// to the plane: false with outEnter 0. A plane behind the origin: false
    /// with outEnter negative (the distance back to the plane).
    bool Raycast(const Ray& ray, float& outEnter) const;

    /// "(normal:(..), distance:..)".
    std::string ToString() const;
};

}  // namespace kiln
