/*
 * Collects immediate-mode vertices between Begin and End and hands them over as world- or
 * view-space lines and triangles to DebugShapes, which queues them for drawing. All calls work on
 * one shared State, so their order matters: a vertex takes its colour when it is added, but its
 * matrix only at End. RegisterGL hooks the reset of matrices and colours into the render phase.
 */
#include "engine/render/GL.h"

#include "engine/render/Material.h"
#include "engine/render/detail/DebugShapes.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/detail/DebugLines.h"

#include <vector>

namespace kiln {

namespace {

// The unit that PushMatrix saves and PopMatrix restores: the model matrix together with the view
// and projection choice.
struct Matrices {
    Matrix4x4 model = Matrix4x4::identity();
    detail::DebugSpace space;
};

struct State {
    Matrices current;
    std::vector<Matrices> stack;
    bool open = false;
    int mode = GL::LINES;
    kiln::Color vertexColor = kiln::Color::white();
    kiln::Color passColor = kiln::Color::white();
    // Vertices are kept as given, untransformed. The colours run parallel to them, one for each
    // vertex, and End indexes both alike.
    std::vector<Vector3> vertices;
    std::vector<kiln::Color> colors;
};

ContextSlot<State> gState;
State& S() { return gState.Get(); }

// A new render phase: matrices and stack start over; an open Begin stays open.
void StartOver(State& s) {
    s.current = Matrices();
    s.stack.clear();
    s.vertexColor = kiln::Color::white();
    s.passColor = kiln::Color::white();
}

bool KnownMode(int mode) { return mode == GL::LINES || mode == GL::TRIANGLES || mode == GL::QUADS; }

// End passes this on with the shapes. Any replaced projection makes it false, even one equal to
// the camera's.
bool InCameraSpace(const detail::DebugSpace& space) {
    return space.cameraView && space.projection == detail::DebugProjection::Camera;
}

}  // namespace

void GL::Begin(int mode) {
    State& s = S();
    // A refused Begin returns before touching anything, so the primitive already open keeps its
    // mode and vertices.
    if (!KILN_ASSERT(!s.open, "call GL::End before the next GL::Begin")) return;
    if (!KILN_ASSERT(KnownMode(mode), "use GL::LINES, GL::TRIANGLES or GL::QUADS")) return;
    s.open = true;
    s.mode = mode;
    s.vertices.clear();
    s.colors.clear();
}

void GL::End() {
    State& s = S();
    if (!KILN_ASSERT(s.open, "call GL::Begin before GL::End")) return;
    s.open = false;
    std::vector<Vector3> points;
    std::vector<kiln::Color> colors;
    auto take = [&](std::size_t i) {
        // The model matrix current at End applies to the whole batch, so changing it between
        // vertices does not move them separately.
        points.push_back(s.current.model.MultiplyPoint3x4(s.vertices[i]));
        colors.push_back(s.colors[i]);
    };
    const std::size_t n = s.vertices.size();
    if (s.mode == QUADS) {
        // Each quad becomes two triangles sharing the diagonal from corner 0 to 2. Nine vertices
        // give two quads, or 12 points, and the ninth is dropped.
        for (std::size_t q = 0; q + 4 <= n; q += 4)
            for (std::size_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) take(q + corner);
    } else {
        const std::size_t per = s.mode == LINES ? 2 : 3;
        // Cuts off an incomplete last primitive: seven vertices in triangle mode give six points.
        for (std::size_t i = 0; i < n - n % per; ++i) take(i);
    }
    s.vertices.clear();
    s.colors.clear();
    // Quads are already triangles by now, so they count three points each as well.
    const int per = s.mode == LINES ? 2 : 3;
    detail::DebugShapes::Add(detail::DebugShapeSource::Immediate, per, InCameraSpace(s.current.space),
                             s.current.space, points, colors);
}

void GL::Vertex3(float x, float y, float z) { Vertex(Vector3(x, y, z)); }

void GL::Vertex(Vector3 v) {
    State& s = S();
    if (!KILN_ASSERT(s.open, "call GL::Begin before adding vertices")) return;
    s.vertices.push_back(v);
    // The product is fixed here, so a later Color or SetPass leaves earlier vertices as they are.
    s.colors.push_back(s.vertexColor * s.passColor);
}

void GL::Color(kiln::Color colour) { S().vertexColor = colour; }

bool GL::SetPass(const Material& material, int pass) {
    if (pass != 0) return false;
    S().passColor = material.color();
    return true;
}

void GL::PushMatrix() {
    State& s = S();
    s.stack.push_back(s.current);
}

void GL::PopMatrix() {
    State& s = S();
    if (!KILN_ASSERT(!s.stack.empty(), "pair every GL::PopMatrix with a GL::PushMatrix")) return;
    s.current = s.stack.back();
    s.stack.pop_back();
}

void GL::LoadIdentity() {
    State& s = S();
    s.current.model = Matrix4x4::identity();
    // Only the view is dropped; a projection set before stays in force.
    s.current.space.cameraView = false;
}

void GL::MultMatrix(const Matrix4x4& m) {
    State& s = S();
    // The newest matrix acts on vertices first: after a move by 5 and then a scale by 2, an x of 1
    // becomes 2 and then 7.
    s.current.model = s.current.model * m;
}

void GL::LoadProjectionMatrix(const Matrix4x4& projection) {
    detail::DebugSpace& space = S().current.space;
    space.projection = detail::DebugProjection::Explicit;
    space.projectionMatrix = projection;
}

void GL::LoadPixelMatrix() {
    Matrices& m = S().current;
    m.model = Matrix4x4::identity();
    m.space.cameraView = false;
    m.space.projection = detail::DebugProjection::Pixels;
}

void GL::LoadOrtho() {
    Matrices& m = S().current;
    m.model = Matrix4x4::identity();
    m.space.cameraView = false;
    m.space.projection = detail::DebugProjection::Unit;
}

Matrix4x4 GL::modelMatrix() { return S().current.model; }

void detail::RegisterGL() {
    detail::DebugLines::AddRenderPhaseListener([](detail::RenderPhaseStep step) {
        // Other steps of the phase are ignored, so matrices set during the gizmo pass last until
        // it ends.
        if (step == detail::RenderPhaseStep::AfterGizmos) StartOver(S());
    });
}

}  // namespace kiln
