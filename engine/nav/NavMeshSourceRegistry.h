#pragma once

#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

#include <functional>
#include <string>
#include <vector>

namespace kiln {

class GameObject;

/// One piece of nav mesh input: triangles in world space (metres).
///
/// A triangle's front is the side from which its corners run clockwise (the
/// engine's front-face rule): Cross(b - a, c - a) points out of the front.
/// Only front faces that point up within the surface's max slope are walked
/// on; back faces and steeper faces only block.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;   // three per triangle
    int area = 0;               // 0..15, see NavMesh; 1 ("Not Walkable") blocks without being walked on
};

/// Where NavMeshSurface finds its geometry. The surface picks the objects
/// (its children or every loaded object, filtered by its layer mask) and
/// asks each of them for sources: first the object's NavMeshSourceGeometry
/// components, then every collector registered here, in the order added.
/// Other modules (physics colliders, mesh renderers) register a collector
/// at start-up that turns their components into sources; a collector adds
/// static geometry only (no moving bodies, no triggers).
///
/// Collectors stay registered for the whole process (engine contexts come and
/// go, they stay);
/// a test that adds one removes it. A collector must not build a nav mesh.
class NavMeshSourceRegistry final {
public:
    NavMeshSourceRegistry() = delete;

    /// Appends the sources of `object` (which is active) to `outSources`.
    using Collector = std::function<void(const GameObject& object, std::vector<NavMeshBuildSource>& outSources)>;

    /// Adds a collector under `name`, replacing one of the same name.
    static void AddCollector(std::string name, Collector collector);
    static void RemoveCollector(const std::string& name);

    /// Every source of one object, from its NavMeshSourceGeometry components
    /// and the collectors. A source whose index count is not a multiple of 3,
    /// with an index out of range, or with an area outside 0..15 is left out
    /// with one error naming the object.
    static void CollectFrom(const GameObject& object, std::vector<NavMeshBuildSource>& outSources);

    /// The 12 triangles of a box of `size` (full size, local units) centred
    /// on `center`, seen through `localToWorld`, faces outwards.
    static NavMeshBuildSource MakeBox(const Matrix4x4& localToWorld, Vector3 center, Vector3 size, int area = 0);
    /// Local triangles seen through `localToWorld`; a mirroring matrix flips
    /// the winding so the fronts stay in front. Indices are copied unchecked.
    static NavMeshBuildSource MakeMesh(const Matrix4x4& localToWorld, const std::vector<Vector3>& vertices,
                                       const std::vector<int>& indices, int area = 0);
};

}  // namespace kiln
