#pragma once

#include "engine/core/Component.h"
#include "engine/core/math/Vector3.h"
#include "engine/nav/NavMeshSourceRegistry.h"

#include <vector>

namespace kiln {

/// A box of nav mesh input in the owner's local frame: centre and full size.
struct NavMeshBox {
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};
};

/// Static geometry for nav mesh building, in the object's local frame (moved,
/// turned and scaled by its transform when a surface builds): boxes and a
/// triangle mesh (`vertices`, three `triangles` indices each, fronts as in
/// NavMeshBuildSource). Scene files set the fields; code may add shapes.
/// Shapes are read when a NavMeshSurface builds; later changes need a new
/// build. `area` (0..15) applies to every shape of the component.
class NavMeshSourceGeometry final : public Component {
    KILN_COMPONENT(NavMeshSourceGeometry, kiln::Component);

public:
    NavMeshSourceGeometry() = default;

    void AddBox(Vector3 center, Vector3 size);
    /// Appends triangles (indices into `vertices`, which are appended too).
    void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles);
    void Clear();

    const std::vector<NavMeshBox>& boxes() const { return _boxes; }
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& triangles() const { return _triangles; }
    int area() const { return _area; }
    void SetArea(int area) { _area = area; }

    /// This component's shapes in world space (unchecked; see
    /// NavMeshSourceRegistry::CollectFrom for the checks).
    void AppendSources(std::vector<NavMeshBuildSource>& outSources) const;

    static void Reflect(TypeBuilder<NavMeshSourceGeometry>& type);

private:
    std::vector<NavMeshBox> _boxes;
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    int _area = 0;
};

}  // namespace kiln
