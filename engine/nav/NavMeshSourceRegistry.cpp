/*
 * Gathers the nav mesh input of one object and builds world-space triangle sources from boxes and
 * meshes. CollectFrom fills a scratch list from the object's geometry components and then from the
 * registered collectors, and passes on the sources that Check accepts. MakeBox lays out its faces
 * in local space and hands them to MakeMesh, which applies the matrix and corrects the winding for
 * mirrored objects. The collector list is shared by the whole process and has no lock.
 */
#include "engine/nav/NavMeshSourceRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/runtime/Debug.h"

#include <cmath>
#include <utility>

namespace kiln {

namespace {

struct Entry {
    std::string name;
    NavMeshSourceRegistry::Collector collector;
};

// Created on first use, so registration works even during static initialisation, and never
// deleted, so it stays valid during static destruction.
std::vector<Entry>& Collectors() {
    static auto* collectors = new std::vector<Entry>();
    return *collectors;
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Stops at the first problem, so `error` describes one fault even when there are several. A source
// without vertices and indices passes.
bool Check(const NavMeshBuildSource& source, std::string& error) {
    if (source.area < 0 || source.area >= NavMesh::MaxAreas) {
        error = "area " + std::to_string(source.area) + " is outside 0..15";
        return false;
    }
    if (source.indices.size() % 3 != 0) {
        error = std::to_string(source.indices.size()) + " triangle indices, not a multiple of 3";
        return false;
    }
    for (int index : source.indices)
        if (index < 0 || static_cast<std::size_t>(index) >= source.vertices.size()) {
            error = "triangle index " + std::to_string(index) + " is out of range (" +
                    std::to_string(source.vertices.size()) + " vertices)";
            return false;
        }
    for (const Vector3& v : source.vertices)
        if (!IsFinite(v)) {
            error = "a vertex is not finite";
            return false;
        }
    return true;
}

}  // namespace

void NavMeshSourceRegistry::AddCollector(std::string name, Collector collector) {
    // Removing first keeps names unique; a replaced collector therefore moves to the end of the
    // call order.
    RemoveCollector(name);
    Collectors().push_back({std::move(name), std::move(collector)});
}

void NavMeshSourceRegistry::RemoveCollector(const std::string& name) {
    std::erase_if(Collectors(), [&](const Entry& e) { return e.name == name; });
}

void NavMeshSourceRegistry::CollectFrom(const GameObject& object, std::vector<NavMeshBuildSource>& outSources) {
    std::vector<NavMeshBuildSource> found;
    for (const NavMeshSourceGeometry* geometry : object.GetComponents<NavMeshSourceGeometry>()) geometry->AppendSources(found);
    // Iterates over a copy, so a collector may add or remove collectors without invalidating this
    // loop; such changes count from the next call.
    const std::vector<Entry> collectors = Collectors();
    for (const Entry& entry : collectors) entry.collector(object, found);
    for (NavMeshBuildSource& source : found) {
        std::string error;
        if (!Check(source, error)) {
            Debug::LogError("[NavMeshSurface] object '" + object.name() + "': nav mesh source " + error + "; left out", &object);
            continue;
        }
        outSources.push_back(std::move(source));
    }
}

NavMeshBuildSource NavMeshSourceRegistry::MakeBox(const Matrix4x4& localToWorld, Vector3 center, Vector3 size, int area) {
    NavMeshBuildSource box;
    box.area = area;
    const Vector3 half = size * 0.5f;
    // Each face: its outward axis and sign; the corners are laid out from
    // the other two axes and the winding fixed so the front faces out.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            // The two in-plane axes follow in cyclic order: for axis 1 (y), u is 2 (z) and v is 0
            // (x).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int base = static_cast<int>(box.vertices.size());
            // The corners run round the rectangle, so 0-1-2 and 0-2-3 split it along one diagonal
            // without overlapping.
            for (const auto& [du, dv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                Vector3 offset;
                offset[axis] = sign * half[axis];
                offset[u] = du * half[u];
                offset[v] = dv * half[v];
                box.vertices.push_back(center + offset);
            }
            Vector3 outward;
            outward[axis] = sign;
            const Vector3& a = box.vertices[base];
            // Both triangles of a face wind the same way, so testing the first decides for both.
            // With a positive size, u cross v points along +axis: the +1 face stays as laid out
            // and the -1 face flips, 0-1-2 becoming 0-2-1.
            const bool flip = Vector3::Dot(Vector3::Cross(box.vertices[base + 1] - a, box.vertices[base + 2] - a), outward) < 0.0f;
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; i += 3) {
                box.indices.push_back(base + order[i]);
                box.indices.push_back(base + order[flip ? i + 2 : i + 1]);
                box.indices.push_back(base + order[flip ? i + 1 : i + 2]);
            }
        }
    }
    return MakeMesh(localToWorld, box.vertices, box.indices, area);
}

NavMeshBuildSource NavMeshSourceRegistry::MakeMesh(const Matrix4x4& localToWorld, const std::vector<Vector3>& vertices,
                                                   const std::vector<int>& indices, int area) {
    NavMeshBuildSource mesh;
    mesh.area = area;
    mesh.vertices.reserve(vertices.size());
    for (const Vector3& v : vertices) mesh.vertices.push_back(localToWorld.MultiplyPoint3x4(v));
    mesh.indices = indices;
    // A negative determinant means the matrix mirrors, as a scale of (-1, 1, 1) does, which would
    // turn fronts into backs; swapping two corners of each triangle turns them round again. The
    // loop bound leaves an incomplete last triangle untouched instead of reading past the end.
    if (localToWorld.determinant() < 0.0f)
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    return mesh;
}

}  // namespace kiln
