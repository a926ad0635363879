#pragma once

#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {

/// An axis-aligned box: center plus extents (half the size along each axis).
/// Plain value. Note that the two-value constructor takes the full SIZE, as
/// the usual engine API does, and stores half of it.
///
/// Contains and Intersects include the faces: boxes that only touch intersect.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    /// size is the full edge lengths (extents = size / 2).
    constexpr Bounds(Vector3 centerValue, Vector3 size) : center(centerValue), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetSize(Vector3 value) { extents = value * 0.5f; }
    constexpr void SetMin(Vector3 value) { SetMinMax(value, max()); }
    constexpr void SetMax(Vector3 value) { SetMinMax(min(), value); }
    constexpr void SetMinMax(Vector3 minValue, Vector3 maxValue) {
        extents = (maxValue - minValue) * 0.5f;
        center = minValue + extents;
    }

    /// Grows the box to hold point (or the other box).
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    /// Grows the size by amount along every axis (extents by half of it).
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(Vector3 amount) { extents += amount * 0.5f; }

    /// Inside or on a face.
    bool Contains(Vector3 point) const;
    /// Overlapping or touching.
    bool Intersects(const Bounds& other) const;
    /// True when the ray meets the box (its direction need not be unit, but
    /// then distances are in units of its length). outDistance is the
    /// distance to where the ray enters; a ray starting inside the box hits
    /// with outDistance <= 0 (the entry point lies behind the origin). A miss
    /// leaves outDistance 0.
    bool IntersectRay(const Ray& ray, float& outDistance) const;
    bool IntersectRay(const Ray& ray) const {
        float ignored;
        return IntersectRay(ray, ignored);
    }
    /// The nearest point of the box (the point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }
    /// Squared distance from point to the box; 0 inside.
    float SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

    /// "Center: (..), Extents: (..)".
    std::string ToString() const { return "Center: " + center.ToString() + ", Extents: " + extents.ToString(); }
};

/// Approximate, as Vector3's ==.
constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace kiln
