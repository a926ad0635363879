/*
 * Gathers the particles of the enabled systems that a camera's layer mask admits into
 * camera-facing quads, sorts them far to near, records them and, if asked, draws them with one
 * small GL program. Draw takes its list from Collect, which fills it through AddSystem, and hands
 * it to DrawBillboards, which cuts it into runs of one texture for DrawRun. The GL objects sit in
 * a single shared State that Ready must have approved before any of them is used.
 */
#include "engine/render/detail/ParticlePass.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/FrameRecord.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/GlTextureCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kiln::detail {

namespace {

using Billboard = ParticleSystem::Billboard;

ContextSlot<FrameRecord<Billboard>> gRecord;
FrameRecord<Billboard>& R() { return gRecord.Get(); }

const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uHasTexture != 0) c *= texture(uTexture, vUv);
    fragColor = c;
}
)";

// Nine floats in the order position, uv, colour. Build passes these offsets and the sizes 3, 2 and
// 4 to the attribute setup, so a change here must be made there too.
struct Vertex {
    float position[3];
    float uv[2];
    float color[4];
};

struct State {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint viewProjection = -1, texture = -1, hasTexture = -1;
    bool failed = false;
};

// Allocated once and not deleted, so no destructor runs at process exit.
State& S() {
    static auto* state = new State();
    return *state;
}

bool Build(State& s) {
    std::string error;
    s.program = BuildGlProgram(kPositionUvColorVertexShader, kFragmentShader, error);
    if (!s.program) {
        Debug::LogError("ParticleSystem: the particle shader does not build; particles are not drawn: " + error);
        return false;
    }
    s.viewProjection = glGetUniformLocation(s.program, "uViewProjection");
    s.texture = glGetUniformLocation(s.program, "uTexture");
    s.hasTexture = glGetUniformLocation(s.program, "uHasTexture");
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    SetUpVertexAttributes(s.vao, s.vbo,
                          {{3, offsetof(Vertex, position)}, {2, offsetof(Vertex, uv)}, {4, offsetof(Vertex, color)}},
                          sizeof(Vertex));
    // Unbinding keeps later attribute calls from changing this vertex array by accident.
    glBindVertexArray(0);
    return true;
}

constexpr const char* kWindowMark = "kiln.particlePass";

bool Ready() { return ReadyForCurrentWindow(S(), kWindowMark, Build); }

// The range test comes first because shifting a 32-bit value by a negative count or by 32 or more
// is undefined. For layer 5, a mask of 0x20 gives 1 and a mask of 0x10 gives 0.
bool LayerDrawn(const Camera& camera, int layer) {
    return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(camera.cullingMask()) >> layer) & 1u) != 0;
}

// The quads are spanned by the camera's own right and up axes, so they all lie parallel to the
// image plane. A system without a material is tinted white, which leaves its particle colours as
// they are.
void AddSystem(Camera& camera, ParticleSystem& system, std::vector<Billboard>& out) {
    const Transform& eye = camera.transform();
    const Vector3 right = eye.right(), up = eye.up(), forward = eye.forward(), from = eye.position();
    const Material* material = system.material();
    const Color tint = material ? material->color() : Color::white();
    for (const Particle& p : system.particles()) {
        Billboard b;
        b.camera = &camera;
        b.system = &system;
        b.center = system.WorldPosition(p);
        b.size = p.size;
        b.color = system.CurrentColor(p) * tint;
        // Depth is measured along the view direction, not as straight distance, and is negative
        // for a particle behind the camera.
        b.depth = Vector3::Dot(b.center - from, forward);
        const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        // Corners run bottom-left, bottom-right, top-right, top-left; DrawRun pairs its texture
        // coordinates with this order. A size of 2 puts each corner 1 unit right or left and 1
        // unit up or down from the centre.
        b.corners[0] = b.center - r - u;
        b.corners[1] = b.center + r - u;
        b.corners[2] = b.center + r + u;
        b.corners[3] = b.center - r + u;
        out.push_back(b);
    }
}

void PutVertex(std::vector<Vertex>& vertices, Vector3 p, float u, float v, Color c) {
    vertices.push_back({{p.x, p.y, p.z}, {u, v}, {c.r, c.g, c.b, c.a}});
}

Texture2D* TextureOf(const Billboard& b) {
    const ParticleSystem* system = b.system.Get();
    const Material* material = system ? system->material() : nullptr;
    return material ? material->mainTexture() : nullptr;
}

// Draws the half-open range from first to end, which must not be empty because its first billboard
// decides the texture. The program, vertex array and buffer must already be bound.
void DrawRun(const State& s, const std::vector<Billboard>& billboards, std::size_t first, std::size_t end) {
    Texture2D* texture = TextureOf(billboards[first]);
    glUniform1i(s.hasTexture, texture ? 1 : 0);
    if (texture) GlTextureCache::Bind(*texture);
    std::vector<Vertex> vertices;
    vertices.reserve((end - first) * 6);
    for (std::size_t i = first; i < end; ++i) {
        const Billboard& b = billboards[i];
        // Two triangles, 0-1-2 and 0-2-3, share the diagonal. There is no index buffer, so ten
        // billboards take sixty vertices.
        PutVertex(vertices, b.corners[0], 0.0f, 0.0f, b.color);
        PutVertex(vertices, b.corners[1], 1.0f, 0.0f, b.color);
        PutVertex(vertices, b.corners[2], 1.0f, 1.0f, b.color);
        PutVertex(vertices, b.corners[0], 0.0f, 0.0f, b.color);
        PutVertex(vertices, b.corners[2], 1.0f, 1.0f, b.color);
        PutVertex(vertices, b.corners[3], 0.0f, 1.0f, b.color);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void DrawBillboards(const Camera& camera, const std::vector<Billboard>& billboards) {
    // An empty list returns before Ready, so nothing is built until there is a particle to draw.
    if (billboards.empty() || !Ready()) return;
    const State& s = S();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND), depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);

    // With culling off, the winding of the quads does not matter.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes still hide particles through the depth test, but particles write no depth, so one
    // blended quad cannot reject another that overlaps it.
    glDepthMask(GL_FALSE);
    glUseProgram(s.program);
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, viewProjection.data());
    glUniform1i(s.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    // Runs of one texture keep the back-to-front order across systems.
    std::size_t first = 0;
    // The index goes one past the end so that the last run is drawn too; the size check stops that
    // step from reading a billboard. Textures A, A, B, A give three runs: 0 to 2, 2 to 3 and 3 to
    // 4.
    for (std::size_t i = 1; i <= billboards.size(); ++i) {
        if (i < billboards.size() && TextureOf(billboards[i]) == TextureOf(billboards[first])) continue;
        DrawRun(s, billboards, first, i);
        first = i;
    }
    GlTextureCache::DropDestroyed();

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(static_cast<GLuint>(program));
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (!depthTest) glDisable(GL_DEPTH_TEST);
    glDepthMask(depthWrite);
}

}  // namespace

std::vector<Billboard> ParticlePass::Collect(Camera& camera) {
    std::vector<Billboard> billboards;
    for (ParticleSystem* system : ParticleSystem::allParticleSystems()) {
        if (!system->isActiveAndEnabled() || !LayerDrawn(camera, system->gameObject().layer())) continue;
        AddSystem(camera, *system, billboards);
    }
    // A stable sort keeps billboards of equal depth in the order they were gathered, so ties are
    // not reshuffled by the sort itself.
    std::stable_sort(billboards.begin(), billboards.end(),
                     [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });
    return billboards;
}

// The list is gathered and recorded even when nothing is drawn, so the record does not depend on a
// window.
void ParticlePass::Draw(Camera& camera, Rect, bool drawing) {
    const std::vector<Billboard> billboards = Collect(camera);
    if (drawing) DrawBillboards(camera, billboards);
    R().ThisFrame().insert(R().ThisFrame().end(), billboards.begin(), billboards.end());
}

const std::vector<Billboard>& ParticlePass::LastFrameBillboards() { return R().Read(); }

}  // namespace kiln::detail
