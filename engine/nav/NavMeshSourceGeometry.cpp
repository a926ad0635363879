/*
 * Stores boxes and one triangle mesh in local space and turns them into world-space build sources
 * on request. Added shapes pile up until Clear, and AppendSources reads them through the transform
 * as it is at that moment.
 */
#include "engine/nav/NavMeshSourceGeometry.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/nav/detail/NavRegistration.h"

namespace kiln {

void NavMeshSourceGeometry::Reflect(TypeBuilder<NavMeshSourceGeometry>& type) {
    type.Field("boxes", &NavMeshSourceGeometry::_boxes)
        .Field("vertices", &NavMeshSourceGeometry::_vertices)
        .Field("triangles", &NavMeshSourceGeometry::_triangles)
        .Field("area", &NavMeshSourceGeometry::_area);
}

void NavMeshSourceGeometry::AddBox(Vector3 center, Vector3 size) { _boxes.push_back({center, size}); }

void NavMeshSourceGeometry::AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    // The new vertices land behind those already stored, so indices shift by the old count: with 4
    // stored, index 2 becomes 6. A negative index is kept as it is, because adding the base could
    // turn it into a valid index of an earlier shape and hide it from the range check in
    // CollectFrom.
    for (int index : triangles) _triangles.push_back(index < 0 ? index : base + index);
}

void NavMeshSourceGeometry::Clear() {
    _boxes.clear();
    _vertices.clear();
    _triangles.clear();
}

void NavMeshSourceGeometry::AppendSources(std::vector<NavMeshBuildSource>& outSources) const {
    const Matrix4x4& localToWorld = transform().localToWorldMatrix();
    for (const NavMeshBox& box : _boxes)
        outSources.push_back(NavMeshSourceRegistry::MakeBox(localToWorld, box.center, box.size, _area));
    // Either list alone yields a source, so triangles without vertices still reach that check and
    // get reported.
    if (!_triangles.empty() || !_vertices.empty())
        outSources.push_back(NavMeshSourceRegistry::MakeMesh(localToWorld, _vertices, _triangles, _area));
}

void detail::RegisterNavMeshSourceGeometry() {
    RegisterRecord<NavMeshBox>("NavMeshBox",
                               [](auto& r) { r.Field("center", &NavMeshBox::center).Field("size", &NavMeshBox::size); });
}

}  // namespace kiln
