#include "engine/core/math/Bounds.h"

#include <utility>

namespace kiln {

bool Bounds::Contains(Vector3 point) const {
    const Vector3 lo = min(), hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& outDistance) const {
    // Slab test: intersect the ray's parameter range with each axis's slab.
    outDistance = 0.0f;
    const Vector3 lo = min(), hi = max();
    float tEnter = Mathf::NegativeInfinity;
    float tExit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float dir = ray.direction[axis];
        if (dir == 0.0f) {
            // Parallel to this slab: inside it for every t, or never.
            if (origin < lo[axis] || origin > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - origin) / dir;
        float t1 = (hi[axis] - origin) / dir;
        if (t0 > t1) std::swap(t0, t1);
        tEnter = Mathf::Max(tEnter, t0);
        tExit = Mathf::Min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (tExit < 0.0f) return false;   // the box is wholly behind the origin
    // A zero direction never narrows the range: the origin is inside.
    outDistance = tEnter == Mathf::NegativeInfinity ? 0.0f : tEnter;
    return true;
}

}  // namespace kiln
