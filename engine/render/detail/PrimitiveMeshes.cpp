#include "engine/render/detail/PrimitiveMeshes.h"

#include "engine/core/math/Mathf.h"

#include <cmath>
#include <vector>

namespace kiln::detail {

namespace {

// Around-the-axis and pole-to-pole divisions of the round shapes.
constexpr int kSphereSegments = 24;
constexpr int kSphereRings = 16;
constexpr int kCylinderSegments = 20;

struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(Vector3 position, Vector3 normal, Vector2 texture) {
        vertices.push_back(position);
        normals.push_back(normal);
        uv.push_back(texture);
        return static_cast<int>(vertices.size()) - 1;
    }
    // Corners as seen from the front: clockwise bottom-left, top-left, top-right.
    void Triangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }
    void Quad(int bottomLeft, int topLeft, int topRight, int bottomRight) {
        Triangle(bottomLeft, topLeft, topRight);
        Triangle(bottomLeft, topRight, bottomRight);
    }

    // A grid of cellsX x cellsY quads from `origin` along `right` and `up`
    // (whole edges), facing right x up's front (Cross(up, forward) = right).
    void Grid(Vector3 origin, Vector3 right, Vector3 up, Vector3 normal, int cellsX, int cellsY) {
        const int first = static_cast<int>(vertices.size());
        for (int y = 0; y <= cellsY; ++y) {
            for (int x = 0; x <= cellsX; ++x) {
                const float u = static_cast<float>(x) / static_cast<float>(cellsX);
                const float v = static_cast<float>(y) / static_cast<float>(cellsY);
                Add(origin + right * u + up * v, normal, {u, v});
            }
        }
        const int row = cellsX + 1;
        for (int y = 0; y < cellsY; ++y)
            for (int x = 0; x < cellsX; ++x) {
                const int bl = first + y * row + x;
                Quad(bl, bl + row, bl + row + 1, bl + 1);
            }
    }

    // Rows of rings joined into quads; row r+1 lies below row r. Rows of one
    // point (the poles) only make the non-degenerate half of each quad.
    void JoinRings(int firstRow, int rowCount, int segments, bool topIsPole, bool bottomIsPole) {
        const int row = segments + 1;
        for (int r = 0; r + 1 < rowCount; ++r) {
            for (int i = 0; i < segments; ++i) {
                const int tl = firstRow + r * row + i;
                const int tr = tl + 1;
                const int bl = tl + row;
                const int br = bl + 1;
                const bool topPole = topIsPole && r == 0;
                const bool bottomPole = bottomIsPole && r + 2 == rowCount;
                if (!topPole) Triangle(bl, tl, tr);
                if (!bottomPole) Triangle(bl, tr, br);
            }
        }
    }

    void Store(Mesh& mesh, const char* name) {
        mesh.SetName(name);
        mesh.SetVertices(std::move(vertices));
        mesh.SetNormals(std::move(normals));
        mesh.SetUVs(std::move(uv));
        mesh.SetTriangles(std::move(triangles));
    }
};

// A point of a ring round the y axis: angle 0 at +x, growing towards +z,
// which is to the right as seen from outside.
Vector3 RingDirection(int i, int segments) {
    const float phi = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    return {std::cos(phi), 0.0f, std::sin(phi)};
}

void BuildCube(Builder& b) {
    struct Face {
        Vector3 normal, up;
    };
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                          {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        const Vector3 right = Vector3::Cross(f.up, -f.normal);
        const Vector3 origin = f.normal * 0.5f - right * 0.5f - f.up * 0.5f;
        b.Grid(origin, right, f.up, f.normal, 1, 1);
    }
}

// Rings from the top pole (theta 0) down; rows above `splitRow` are lifted
// by `halfGap` and the rest lowered by it, the split row appearing twice so
// the gap becomes a straight side (a capsule; 0 gives a sphere).
void BuildRoundShape(Builder& b, float radius, float halfGap, int splitRow) {
    const int first = static_cast<int>(b.vertices.size());
    const float totalHeight = 2.0f * (radius + halfGap);
    int rowCount = 0;
    auto addRow = [&](int ring, float lift) {
        const float theta = Mathf::PI * static_cast<float>(ring) / static_cast<float>(kSphereRings);
        for (int i = 0; i <= kSphereSegments; ++i) {
            const Vector3 around = RingDirection(i, kSphereSegments);
            const Vector3 normal(around.x * std::sin(theta), std::cos(theta), around.z * std::sin(theta));
            const Vector3 position = normal * radius + Vector3(0.0f, lift, 0.0f);
            const float u = static_cast<float>(i) / static_cast<float>(kSphereSegments);
            b.Add(position, normal, {u, position.y / totalHeight + 0.5f});
        }
        ++rowCount;
    };
    for (int ring = 0; ring <= kSphereRings; ++ring) {
        if (halfGap > 0.0f && ring == splitRow) {
            addRow(ring, halfGap);
            addRow(ring, -halfGap);
        } else {
            addRow(ring, ring < splitRow ? halfGap : -halfGap);
        }
    }
    b.JoinRings(first, rowCount, kSphereSegments, true, true);
}

void BuildCylinder(Builder& b) {
    constexpr float r = 0.5f;
    constexpr int n = kCylinderSegments;
    const int side = static_cast<int>(b.vertices.size());
    for (float y : {1.0f, -1.0f})
        for (int i = 0; i <= n; ++i) {
            const Vector3 around = RingDirection(i, n);
            b.Add(around * r + Vector3(0.0f, y, 0.0f), around, {static_cast<float>(i) / n, y > 0.0f ? 1.0f : 0.0f});
        }
    b.JoinRings(side, 2, n, false, false);
    for (float y : {1.0f, -1.0f}) {
        const Vector3 normal(0.0f, y, 0.0f);
        const int centre = b.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        for (int i = 0; i <= n; ++i) {
            const Vector3 around = RingDirection(i, n);
            b.Add(around * r + normal, normal, {0.5f + around.x * 0.5f, 0.5f + around.z * 0.5f});
        }
        // Seen from above the ring runs anticlockwise, so the top cap goes
        // backwards round it and the bottom cap (seen from below) forwards.
        for (int i = 0; i < n; ++i) {
            const int a = centre + 1 + i;
            if (y > 0.0f) b.Triangle(centre, a + 1, a);
            else b.Triangle(centre, a, a + 1);
        }
    }
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "Primitive";
}

void BuildPrimitive(PrimitiveType type, Mesh& mesh) {
    Builder b;
    switch (type) {
        case PrimitiveType::Sphere: BuildRoundShape(b, 0.5f, 0.0f, kSphereRings / 2); break;
        case PrimitiveType::Capsule: BuildRoundShape(b, 0.5f, 0.5f, kSphereRings / 2); break;
        case PrimitiveType::Cylinder: BuildCylinder(b); break;
        case PrimitiveType::Cube: BuildCube(b); break;
        case PrimitiveType::Plane: b.Grid({-5.0f, 0.0f, -5.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, Vector3::up(), 10, 10); break;
        case PrimitiveType::Quad: b.Grid({-0.5f, -0.5f, 0.0f}, Vector3::right(), Vector3::up(), Vector3::back(), 1, 1); break;
    }
    b.Store(mesh, PrimitiveName(type));
}

}  // namespace kiln::detail
