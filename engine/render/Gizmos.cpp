/*
 * Turns gizmo calls into lists of local points, which Emit moves through the current matrix, pairs
 * with the current colour and hands to DebugShapes as lines (2 points each) or triangles (3 points
 * each). Colour and matrix sit in one shared state. Drawing and setting first check that the gizmo
 * pass is running, and the listener added by RegisterGizmos restores the defaults before that
 * pass.
 */
#include "engine/render/Gizmos.h"

#include "engine/render/detail/DebugShapes.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/core/math/Mathf.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/detail/DebugLines.h"

#include <array>
#include <cmath>
#include <vector>

namespace kiln {

namespace {

constexpr int kCircleSegments = 32;
constexpr int kSphereSlices = 16;   // around the vertical axis
constexpr int kSphereStacks = 10;   // from pole to pole

struct State {
    kiln::Color color = kiln::Color::white();
    Matrix4x4 matrix = Matrix4x4::identity();
};

ContextSlot<State> gState;
State& S() { return gState.Get(); }

bool Drawing() { return detail::DebugLines::InGizmoPass(); }

// Local points to world and into the waiting shapes, one colour for all.
void Emit(int verticesPerPrimitive, std::vector<Vector3> points) {
    const State& s = S();
    // The vector is this function's own copy, so it can be changed in place. The matrix is applied
    // at call time: a later SetMatrix does not move shapes already emitted.
    for (Vector3& p : points) p = s.matrix.MultiplyPoint3x4(p);
    const std::vector<kiln::Color> colors(points.size(), s.color);
    detail::DebugShapes::Add(detail::DebugShapeSource::Gizmo, verticesPerPrimitive, true, detail::DebugSpace(), points,
                             colors);
}

// Corner k of a box: bit 2 +x, bit 1 +y, bit 0 +z.
std::array<Vector3, 8> BoxCorners(Vector3 center, Vector3 size) {
    // Size holds full edge lengths, hence the half. Size (2, 4, 6) gives h = (1, 2, 3), and corner
    // 5 (binary 101) is center + (1, -2, 3).
    const Vector3 h = size * 0.5f;
    std::array<Vector3, 8> c;
    for (int k = 0; k < 8; ++k)
        c[static_cast<std::size_t>(k)] = center + Vector3((k & 4) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 1) ? h.z : -h.z);
    return c;
}

// Stack 0 is the +y pole and stack kSphereStacks the -y pole; slices turn around y. Stack 5, slice
// 4 makes both angles a quarter turn, which gives center + (0, 0, radius).
Vector3 SpherePoint(Vector3 center, float radius, int stack, int slice) {
    const float polar = Mathf::PI * static_cast<float>(stack) / static_cast<float>(kSphereStacks);
    const float around = 2.0f * Mathf::PI * static_cast<float>(slice) / static_cast<float>(kSphereSlices);
    return center + Vector3(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)) * radius;
}

}  // namespace

bool Gizmos::enabled() { return detail::DebugLines::GizmosEnabled(); }
void Gizmos::SetEnabled(bool enabled) { detail::DebugLines::SetGizmosEnabled(enabled); }

// Unlike the setter this has no pass check: between passes it returns what the last pass left.
kiln::Color Gizmos::color() { return S().color; }

void Gizmos::SetColor(kiln::Color colour) {
    if (Drawing()) S().color = colour;
}

Matrix4x4 Gizmos::matrix() { return S().matrix; }

void Gizmos::SetMatrix(const Matrix4x4& matrix) {
    if (Drawing()) S().matrix = matrix;
}

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
    if (Drawing()) Emit(2, {from, to});
}

void Gizmos::DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, from + direction); }

void Gizmos::DrawRay(const Ray& ray) { DrawLine(ray.origin, ray.origin + ray.direction); }

void Gizmos::DrawWireSphere(Vector3 center, float radius) {
    // Written as a negated test so that a NaN radius is refused too.
    if (!Drawing() || !(radius > 0.0f)) return;
    std::vector<Vector3> points;
    points.reserve(3 * 2 * kCircleSegments);
    // The axis is the coordinate held at zero, so 0, 1 and 2 give circles in the yz, xz and xy
    // planes.
    auto onCircle = [&](int axis, int i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(kCircleSegments);
        const float u = std::cos(a) * radius, v = std::sin(a) * radius;
        if (axis == 0) return center + Vector3(0.0f, u, v);
        if (axis == 1) return center + Vector3(u, 0.0f, v);
        return center + Vector3(u, v, 0.0f);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < kCircleSegments; ++i) {
            points.push_back(onCircle(axis, i));
            // On the last segment i + 1 is a full turn, which closes the circle without wrapping
            // the index.
            points.push_back(onCircle(axis, i + 1));
        }
    Emit(2, std::move(points));
}

void Gizmos::DrawSphere(Vector3 center, float radius) {
    if (!Drawing() || !(radius > 0.0f)) return;
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(kSphereStacks * kSphereSlices * 6));
    for (int stack = 0; stack < kSphereStacks; ++stack)
        for (int slice = 0; slice < kSphereSlices; ++slice) {
            // One patch of the sphere: a and b on the upper ring, c and d on the lower one, split
            // along a-d. At the top pole a and b coincide, at the bottom pole c and d do.
            const Vector3 a = SpherePoint(center, radius, stack, slice);
            const Vector3 b = SpherePoint(center, radius, stack, slice + 1);
            const Vector3 c = SpherePoint(center, radius, stack + 1, slice);
            const Vector3 d = SpherePoint(center, radius, stack + 1, slice + 1);
            // The pole rows have one degenerate triangle each; skip it.
            if (stack != 0) points.insert(points.end(), {a, b, d});
            if (stack != kSphereStacks - 1) points.insert(points.end(), {a, d, c});
        }
    Emit(3, std::move(points));
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size) {
    if (!Drawing()) return;
    // The two corners of an edge differ in exactly one bit: four edges along z, then four along y,
    // then four along x. The table depends on the bit order in BoxCorners.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const std::array<Vector3, 8> c = BoxCorners(center, size);
    std::vector<Vector3> points;
    points.reserve(24);
    for (const auto& e : kEdges) {
        points.push_back(c[static_cast<std::size_t>(e[0])]);
        points.push_back(c[static_cast<std::size_t>(e[1])]);
    }
    Emit(2, std::move(points));
}

void Gizmos::DrawCube(Vector3 center, Vector3 size) {
    if (!Drawing()) return;
    // Two triangles per face; culling is off for debug shapes, so winding is free.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    const std::array<Vector3, 8> c = BoxCorners(center, size);
    std::vector<Vector3> points;
    points.reserve(36);
    for (const auto& f : kFaces) {
        auto at = [&](int i) { return c[static_cast<std::size_t>(f[i])]; };
        // Corners are listed in order around the face, so both triangles share the diagonal from
        // the first to the third. Face {0, 1, 3, 2} becomes 0, 1, 3 and 0, 3, 2; a crosswise order
        // would not cover the square.
        points.insert(points.end(), {at(0), at(1), at(2), at(0), at(2), at(3)});
    }
    Emit(3, std::move(points));
}

// Without this listener, the colour and matrix left by the last behaviour of one frame would carry
// into the next frame's pass.
void detail::RegisterGizmos() {
    detail::DebugLines::AddRenderPhaseListener([](detail::RenderPhaseStep step) {
        if (step == detail::RenderPhaseStep::BeforeGizmos) S() = State();
    });
}

}  // namespace kiln
