/*
 * Provides a collision shape from vertex and index lists. The physics world receives pointers to
 * the lists together with a version number, while bounds and closest point are computed here from
 * the vertices alone.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/ShapeDesc.h"

#include <cmath>
#include <utility>

namespace kiln {

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& type) {
    type.Field("vertices", &MeshCollider::_vertices)
        .Field("triangles", &MeshCollider::_triangles)
        .Field("convex", &MeshCollider::_convex);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    // The vectors keep their addresses when their contents are replaced, so the pointers in
    // DescribeShape look the same; the version is what tells a new mesh from the old one.
    ++_meshVersion;
    ShapeChanged();
}

void MeshCollider::DescribeShape(detail::ShapeDesc& out) const {
    const Vector3 s = transform().lossyScale();
    out.kind = _convex ? detail::ShapeKind::ConvexMesh : detail::ShapeKind::TriangleMesh;
    out.meshScale = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    // Borrowed pointers: they are good only while this collider lives, and their contents change
    // with SetMesh.
    out.vertices = &_vertices;
    out.triangles = &_triangles;
    out.meshVersion = _meshVersion;
    out.center = Vector3::Scale(center(), s);
}

Bounds MeshCollider::ComputeBounds() const {
    const Transform& t = transform();
    if (_vertices.empty()) return Bounds(t.TransformPoint(center()), Vector3::zero());
    // Starting from a real vertex keeps the world origin out of the box.
    Bounds b(t.TransformPoint(center() + _vertices[0]), Vector3::zero());
    for (const Vector3& v : _vertices) b.Encapsulate(t.TransformPoint(center() + v));
    return b;
}

Vector3 MeshCollider::ComputeClosestPoint(Vector3 position) const { return ComputeBounds().ClosestPoint(position); }

}  // namespace kiln
