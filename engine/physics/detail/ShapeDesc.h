#pragma once

#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace kiln::detail {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

/// A collider's shape in world units (its transform's scale applied), as the
/// physics world builds it. Two equal descriptions give the same shape, so the
/// world compares them each step to see whether a shape must be rebuilt.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents;                             // box
    float radius = 0.0f;                             // sphere, capsule
    float height = 0.0f;                             // capsule: whole length, caps included
    int direction = 1;                               // capsule axis: 0 x, 1 y, 2 z
    Vector3 meshScale{1.0f, 1.0f, 1.0f};             // meshes: the scale applied to the vertices
    const std::vector<Vector3>* vertices = nullptr;  // meshes: owned by the collider
    const std::vector<int>* triangles = nullptr;
    std::uint32_t meshVersion = 0;  // meshes: changes whenever the data does
    Vector3 center;                 // offset in the collider's local frame, scaled

    bool SameAs(const ShapeDesc& o) const {
        return kind == o.kind && halfExtents.IsExactlyEqual(o.halfExtents) && radius == o.radius && height == o.height &&
               direction == o.direction && meshScale.IsExactlyEqual(o.meshScale) && vertices == o.vertices &&
               meshVersion == o.meshVersion && center.IsExactlyEqual(o.center);
    }
};

}  // namespace kiln::detail
