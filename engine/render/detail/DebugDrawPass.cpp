/*
 * Draws the frame's debug lines and shapes for one camera and keeps a record of every complete
 * primitive, whether or not GL is used. Draw sorts lines into two batches, adds the batches from
 * DebugShapes, and passes each non-empty one through ToClip, Record and, when drawing, Submit.
 * Submit depends on the state set by BeginGl, and EndGl must follow. The record grows from camera
 * to camera and is cleared by the listener that RegisterDebugDrawPass installs.
 */
#include "engine/render/detail/DebugDrawPass.h"

#include "engine/render/Camera.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/detail/DebugLines.h"

#include <epoxy/gl.h>

#include <string>

namespace kiln::detail {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uToClip;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uToClip * vec4(aPosition, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Gpu {
    bool failed = false;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint toClip = -1;
};

ContextSlot<std::vector<DebugDrawnPrimitive>> gDrawn;
std::vector<DebugDrawnPrimitive>& Drawn() { return gDrawn.Get(); }

Gpu& G() {
    static auto* gpu = new Gpu();
    return *gpu;
}

constexpr const char* kWindowMark = "kiln.debugDrawPass";

bool Build(Gpu& g) {
    std::string error;
    // Returns before any vertex array or buffer is created if the program fails. Draw then still
    // records primitives, without submitting them.
    g.program = BuildGlProgram(kVertexShader, kFragmentShader, error);
    if (!g.program) {
        Debug::LogError("DebugDrawPass: the debug shader does not build; debug shapes are not drawn: " + error);
        return false;
    }
    g.toClip = glGetUniformLocation(g.program, "uToClip");
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    // Matches what Submit packs: three position floats, then four colour floats, seven per vertex.
    SetUpVertexAttributes(g.vao, g.vbo, {{3, 0}, {4, 3 * sizeof(float)}}, 7 * sizeof(float));
    glBindVertexArray(0);
    return true;
}

bool Ready() { return ReadyForCurrentWindow(G(), kWindowMark, Build); }

// Builds the matrix for the space a batch was given in. With Pixels and a camera 800 pixels wide,
// x = 400 lands in the middle of the view; with Unit, x = 0.5 does. Without cameraView the
// vertices go straight into the projection, so they do not move with the camera.
Matrix4x4 ToClip(const Camera& camera, const DebugSpace& space) {
    Matrix4x4 projection;
    switch (space.projection) {
        case DebugProjection::Camera: projection = camera.projectionMatrix(); break;
        case DebugProjection::Explicit: projection = space.projectionMatrix; break;
        case DebugProjection::Pixels:
            projection = Matrix4x4::Ortho(0.0f, static_cast<float>(camera.pixelWidth()), 0.0f,
                                          static_cast<float>(camera.pixelHeight()), -1.0f, 100.0f);
            break;
        case DebugProjection::Unit: projection = Matrix4x4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f); break;
    }
    return space.cameraView ? projection * camera.worldToCameraMatrix() : projection;
}

// The frame's debug lines as two world-space batches, depth-tested first.
std::vector<DebugBatch> LineBatches() {
    // Both batches exist even without lines, since Draw indexes 0 and 1 directly.
    std::vector<DebugBatch> batches(2);
    for (int i = 0; i < 2; ++i) {
        batches[static_cast<std::size_t>(i)].source = DebugShapeSource::Line;
        batches[static_cast<std::size_t>(i)].depthTest = i == 0;
    }
    for (const DebugLine& line : DebugLines::FrameLines()) {
        DebugBatch& batch = batches[line.depthTest ? 0 : 1];
        batch.vertices.insert(batch.vertices.end(), {line.start, line.end});
        // The colour is added twice, once per end, because Record and Submit read vertices and
        // colors by the same index and need equal lengths.
        batch.colors.insert(batch.colors.end(), {line.color, line.color});
    }
    return batches;
}

void Record(Camera& camera, const DebugBatch& batch, const Matrix4x4& toClip) {
    std::vector<DebugDrawnPrimitive>& drawn = Drawn();
    const std::size_t per = static_cast<std::size_t>(batch.verticesPerPrimitive);
    // Leftover vertices that make no whole primitive are skipped: 7 vertices at 3 each give two
    // triangles. verticesPerPrimitive must be 2 or 3, as the loop steps by it and a record holds
    // at most three vertices.
    for (std::size_t first = 0; first + per <= batch.vertices.size(); first += per) {
        DebugDrawnPrimitive p;
        p.camera = &camera;
        p.source = batch.source;
        p.vertexCount = batch.verticesPerPrimitive;
        for (std::size_t k = 0; k < per; ++k) {
            p.vertices[k] = batch.vertices[first + k];
            p.colors[k] = batch.colors[first + k];
        }
        p.depthTest = batch.depthTest;
        p.toClip = toClip;
        drawn.push_back(p);
    }
}

// Expects BeginGl to have bound the program, vertex array and buffer. Depth testing is set for
// each batch, so nothing carries over from the one before.
void Submit(const DebugBatch& batch, const Matrix4x4& toClip) {
    std::vector<float> data;
    data.reserve(batch.vertices.size() * 7);
    for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
        const Vector3 v = batch.vertices[i];
        const Color c = batch.colors[i];
        data.insert(data.end(), {v.x, v.y, v.z, c.r, c.g, c.b, c.a});
    }
    if (batch.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glUniformMatrix4fv(G().toClip, 1, GL_FALSE, toClip.data());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArrays(batch.verticesPerPrimitive == 2 ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size()));
}

void BeginGl() {
    const Gpu& g = G();
    glUseProgram(g.program);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    // Shapes are tested against the scene's depth but leave none behind, so they cannot hide the
    // canvases drawn afterwards.
    glDepthMask(GL_FALSE);
}

// Sets fixed values instead of restoring saved ones, so if the state expected by later passes
// changes, this has to change with it.
void EndGl() {
    glBindVertexArray(0);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace

void DebugDrawPass::Draw(Camera& camera, Rect, bool drawing) {
    const std::vector<DebugBatch> lines = LineBatches();
    const std::vector<DebugBatch>& shapes = DebugShapes::FrameBatches();
    // Ready comes last so that short-circuiting keeps GL untouched when drawing is off or there is
    // nothing to draw.
    const bool gl = drawing && (!lines[0].vertices.empty() || !lines[1].vertices.empty() || !shapes.empty()) && Ready();
    if (gl) BeginGl();
    auto pass = [&](const DebugBatch& batch) {
        if (batch.vertices.empty()) return;
        // One matrix serves both the record and the draw, so the recorded toClip is exactly what
        // the shader received.
        const Matrix4x4 toClip = ToClip(camera, batch.space);
        Record(camera, batch, toClip);
        if (gl) Submit(batch, toClip);
    };
    // The order matters twice: blended shapes land over the lines, and LastFrameDrawn promises the
    // same sequence.
    for (const DebugBatch& batch : lines) pass(batch);
    for (const DebugBatch& batch : shapes) pass(batch);
    if (gl) EndGl();
}

// Returns the live list, not a copy; the next Draw may reallocate it and the next render phase
// empties it.
const std::vector<DebugDrawnPrimitive>& DebugDrawPass::LastFrameDrawn() { return Drawn(); }

void RegisterDebugDrawPass() {
    DebugLines::AddRenderPhaseListener([](RenderPhaseStep step) {
        // Clears once per render phase, not in Draw, so the cameras' records add up and the last
        // frame's stay readable until this step.
        if (step == RenderPhaseStep::BeforeGizmos) Drawn().clear();
    });
}

}  // namespace kiln::detail
