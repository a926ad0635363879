/*
 * Builds planes from three points and answers side and ray queries by measuring signed distance
 * along the unit normal.
 */
#include "engine/core/math/Plane.h"

#include <cstdio>

namespace kiln {

// The distance initialiser reads normal, so normal must stay declared before distance in the
// struct.
Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::SameSide(Vector3 a, Vector3 b) const {
    const float da = GetDistanceToPoint(a);
    const float db = GetDistanceToPoint(b);
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

bool Plane::Raycast(const Ray& ray, float& outEnter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Approximately(along, 0.0f)) {
        outEnter = 0.0f;
        return false;
    }
    // For the plane y = 0 and a ray from (0, 5, 0) straight down, -5 / -1 gives 5.
    outEnter = toPlane / along;
    return outEnter > 0.0f;
}

std::string Plane::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, ", distance:%.2f)", distance);
    return "(normal:" + normal.ToString() + buffer;
}

}  // namespace kiln
