/*
 * Gathers the triangles of a build into flat arrays and marks each as walkable or blocking, then
 * answers height lookups on them for link ends. Append keeps one area code per triangle, and
 * DropOntoFloor skips those coded 0.
 */
#include "engine/nav/detail/NavBuildGeometry.h"

#include "engine/core/math/Mathf.h"
#include "engine/nav/NavMesh.h"

#include <cmath>

namespace kiln::detail {

namespace {
constexpr int kNotWalkableArea = 1;

Vector3 VertexAt(const std::vector<float>& vertices, int index) {
    return {vertices[index * 3], vertices[index * 3 + 1], vertices[index * 3 + 2]};
}
}  // namespace

// Codes are shifted by one because 0 means blocked: area 0 becomes 1 and area 2 becomes 3, while
// area 1 and values out of range become 0.
unsigned char RecastAreaOf(int area) {
    if (area < 0 || area >= NavMesh::MaxAreas || area == kNotWalkableArea) return 0;
    return static_cast<unsigned char>(area + 1);
}

int AreaOfRecastCode(unsigned char code) {
    return code >= 1 && code <= NavMesh::MaxAreas ? code - 1 : 0;
}

void NavBuildGeometry::Append(const NavMeshBuildSource& source, float maxSlopeDegrees) {
    // Source indices count from 0 within their own source, so they are shifted by the vertices
    // already stored.
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vector3& v : source.vertices) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
        boundsMin = Vector3::Min(boundsMin, v);
        boundsMax = Vector3::Max(boundsMax, v);
    }
    // With a limit of 45 degrees a unit normal needs y of at least about 0.707. Near 90 degrees
    // the cosine is about 0, so the separate `> 0` test keeps walls and degenerate triangles out.
    const float minUp = std::cos(maxSlopeDegrees * Mathf::Deg2Rad);
    const unsigned char walkable = RecastAreaOf(source.area);
    for (std::size_t i = 0; i + 2 < source.indices.size(); i += 3) {
        const int a = source.indices[i], b = source.indices[i + 1], c = source.indices[i + 2];
        const Vector3 pa = source.vertices[a], pb = source.vertices[b], pc = source.vertices[c];
        const Vector3 normal = Vector3::Cross(pb - pa, pc - pa).normalized();
        triangles.insert(triangles.end(), {base + a, base + b, base + c});
        // A degenerate triangle has a zero normal and blocks nothing walkable.
        areas.push_back(normal.y >= minUp && normal.y > 0.0f ? walkable : 0);
    }
}

Vector3 NavBuildGeometry::DropOntoFloor(Vector3 point, float above, float below) const {
    float best = -Mathf::Infinity;
    for (int t = 0; t < triangleCount(); ++t) {
        if (areas[t] == 0) continue;
        const Vector3 a = VertexAt(vertices, triangles[t * 3]);
        const Vector3 b = VertexAt(vertices, triangles[t * 3 + 1]);
        const Vector3 c = VertexAt(vertices, triangles[t * 3 + 2]);
        // Barycentric coordinates in the horizontal plane.
        const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // `det` is twice the triangle's signed area seen from above; near 0 the triangle is
        // vertical and has no single height at the point.
        if (std::fabs(det) < 1e-9f) continue;
        const float u = ((b.z - c.z) * (point.x - c.x) + (c.x - b.x) * (point.z - c.z)) / det;
        const float v = ((c.z - a.z) * (point.x - c.x) + (a.x - c.x) * (point.z - c.z)) / det;
        const float w = 1.0f - u - v;
        // The small negative margin lets a point on an edge shared by two triangles count as
        // inside despite rounding.
        constexpr float kEdge = -1e-4f;
        if (u < kEdge || v < kEdge || w < kEdge) continue;
        const float y = u * a.y + v * b.y + w * c.y;
        if (y > point.y + above || y < point.y - below) continue;
        best = Mathf::Max(best, y);
    }
    if (best == -Mathf::Infinity) return point;
    return {point.x, best, point.z};
}

}  // namespace kiln::detail
