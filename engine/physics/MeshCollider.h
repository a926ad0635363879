#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace kiln {

/// A shape made of triangles: `vertices` in the object's local frame (scaled
/// by its transform) and `triangles`, three vertex indices per triangle.
///
/// Non-convex meshes are for static geometry and kinematic bodies; on a
/// dynamic body the mesh is treated as convex, with an error logged once.
/// With `convex` set the shape is the convex hull of the vertices. Queries
/// hit a triangle only from its front, the side from which its vertices run
/// clockwise; contacts use both sides.
///
/// Mesh data is outside data: an index list whose length is not a multiple
/// of 3, or an index out of range, logs one error naming the object and the
/// collider stays out of the simulation until a valid mesh is set.
class MeshCollider final : public Collider {
    KILN_COMPONENT(MeshCollider, Collider);

public:
    MeshCollider() = default;

    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& triangles() const { return _triangles; }

    bool convex() const { return _convex; }
    void SetConvex(bool convex) {
        _convex = convex;
        ShapeChanged();
    }

    static void Reflect(TypeBuilder<MeshCollider>& type);

protected:
    void DescribeShape(detail::ShapeDesc& out) const override;
    Bounds ComputeBounds() const override;
    Vector3 ComputeClosestPoint(Vector3 position) const override;

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    bool _convex = false;
    std::uint32_t _meshVersion = 0;
};

}  // namespace kiln
