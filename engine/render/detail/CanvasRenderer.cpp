/*
 * Turns each sorting canvas into OpenGL draw calls. A public Draw call picks and orders its
 * canvases, makes sure the GL objects exist through Ready, and fills a Target with viewport and
 * matrix. DrawCanvases then asks CanvasGeometry for quads, groups neighbours with equal BatchKeys
 * and hands each run to DrawBatch, which picks a shader mode, texture and scissor. Programs, the
 * vertex buffer and cached textures live in one shared State, so these functions need the window's
 * context current. Textures are uploaded lazily when their version changes and released from
 * DrawOverlays.
 */
#include "engine/render/detail/CanvasRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/CanvasGeometry.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/SdfGlyphAtlas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/detail/UiRegistry.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace kiln::detail {

namespace {

// Mode 0: the colour; 1: colour x texture; 2: a distance field smoothed
// over about one screen pixel. Glyph uvs lie in 0..1, so text vertices carry
// their outline threshold in u's whole part: u + 2 x (threshold x 128). That
// keeps one vertex layout for every quad; the stride of 2 keeps u = 1 from
// reading as the next level, and below 256 a float still resolves u to
// about 0.03 of an atlas texel.
//
// Each mode is a program of its own (MODE defined before this text): the
// software rasteriser would run every branch of a uniform choice for every
// pixel.
const char* const kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if MODE == 0
    fragColor = vColor;
#elif MODE == 1
    fragColor = vColor * texture(uTexture, vUv);
#else
    float level = floor(vUv.x * 0.5);
    float threshold = level / 128.0;
    float d = texture(uTexture, vec2(vUv.x - 2.0 * level, vUv.y)).r;
    float w = max(fwidth(d) * 0.75, 1e-3);
    float a = smoothstep(threshold - w, threshold + w, d);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
#endif
}
)";

constexpr int kModes = 3;

// Nine packed floats: position, uv, colour. Build describes this layout to GL by hand (offsets of
// 0, 3 and 5 floats, stride sizeof(Vertex)), so a changed, added or reordered field must be
// changed there too.
struct Vertex {
    float x, y, z, u, v, r, g, b, a;
};

constexpr float kThresholdLevels = 128.0f;

// u with the quad's threshold folded in (see the fragment shader).
float EncodedGlyphU(float u, float threshold) {
    // Keeps the level within 1 to 127, so the encoded value stays below 256. For threshold 0.5 and
    // u 0.25 the level is 64 and the result 128.25; the shader takes floor(64.125) = 64 and gets
    // back 128.25 - 128 = 0.25. All corners of a quad carry the same level, so interpolation
    // changes just the u part.
    const float clamped = std::clamp(threshold, 1.0f / kThresholdLevels, 1.0f - 1.0f / kThresholdLevels);
    const float level = std::round(clamped * kThresholdLevels);
    return std::clamp(u, 0.0f, 1.0f) + 2.0f * level;
}

// A GL texture and the source version last uploaded to it. An id of 0 means no texture has been
// generated yet, whatever the version says.
struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
};

// The maps are keyed by instance id, not by pointer, so an entry can outlast its object until
// DropDestroyed finds that the id no longer resolves.
struct State {
    bool failed = false;
    GLuint program = 0;            // non-zero once every mode's program is built
    GLuint programs[kModes] = {}, vao = 0, vbo = 0;
    GLint viewProjections[kModes] = {-1, -1, -1};
    int mode = -1;                 // whose program is in use, while drawing canvases
    std::map<InstanceID, GpuTexture> textures;   // sprite textures
    std::map<InstanceID, GpuTexture> atlases;    // by font
};

State& S() {
    // Allocated once and never deleted, so no destructor runs at exit, when the GL context may
    // already be gone.
    static auto* state = new State();
    return *state;
}

bool Build(State& s) {
    for (int mode = 0; mode < kModes; ++mode) {
        std::string error;
        const std::string fragment = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n" + kFragmentShader;
        const GLuint program = BuildGlProgram(kPositionUvColorVertexShader, fragment.c_str(), error);
        if (!program) {
            Debug::LogError("CanvasRenderer: the canvas shader does not build; canvases are not drawn: " + error);
            return false;
        }
        s.programs[mode] = program;
        s.viewProjections[mode] = glGetUniformLocation(program, "uViewProjection");
        glUseProgram(program);
        // Samplers read texture unit 0, the unit DrawCanvases activates. Mode 0 has no use for the
        // sampler; its location is then -1, which glUniform1i silently ignores.
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    }
    glUseProgram(0);
    // Set after the loop, so a mode that fails to build returns before program can mark the set as
    // complete.
    s.program = s.programs[0];
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    SetUpVertexAttributes(s.vao, s.vbo, {{3, 0}, {2, 3 * sizeof(float)}, {4, 5 * sizeof(float)}}, sizeof(Vertex));
    glBindVertexArray(0);
    return true;
}

constexpr const char* kWindowMark = "kiln.canvasRenderer";

// Ready to draw in the current window's context.
bool Ready() { return ReadyForCurrentWindow(S(), kWindowMark, Build); }

// Acts on the texture currently bound to GL_TEXTURE_2D, so the caller binds first. Clamping keeps
// linear filtering at an edge from blending in texels of the opposite edge.
void SetFiltering(GLint minFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns the cached texture while updateCount is unchanged, otherwise uploads the pixels again
// under the same id. A cache hit binds nothing, so the caller has to bind the result itself.
GLuint SpriteTexture(Texture2D& texture) {
    GpuTexture& gpu = S().textures[texture.GetInstanceID()];
    if (gpu.id && gpu.version == texture.updateCount()) return gpu.id;
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    UploadTexturePixels(texture);
    SetFiltering(GL_LINEAR);
    gpu.version = texture.updateCount();
    return gpu.id;
}

GLuint AtlasTexture(const Font& font) {
    // The version compared below covers the whole atlas: one newly baked glyph that raises it
    // leads to a full upload. CanvasGeometry::Build bakes a canvas' glyphs before its batches are
    // drawn, so they are present by the time this runs.
    const SdfGlyphAtlas& atlas = SdfGlyphAtlas::For(font);
    GpuTexture& gpu = S().atlases[font.GetInstanceID()];
    if (gpu.id && gpu.version == atlas.version()) return gpu.id;
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    // Atlas rows are one byte per texel with no padding; GL's default alignment of 4 would misread
    // rows whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SdfGlyphAtlas::kSize, SdfGlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    SetFiltering(GL_LINEAR);
    gpu.version = atlas.version();
    return gpu.id;
}

template <class F>
void DropGone(std::map<InstanceID, GpuTexture>& textures, F exists) {
    // The iterator advances either by ++ or by what erase returns, because erasing invalidates the
    // iterator to the removed entry. The GL name is deleted first, while the entry still holds it.
    for (auto it = textures.begin(); it != textures.end();) {
        if (exists(it->first)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
    }
}

void DropDestroyed() {
    State& s = S();
    DropGone(s.textures, [](InstanceID id) { return static_cast<bool>(Ref<Texture2D>::FromInstanceID(id)); });
    DropGone(s.atlases, [](InstanceID id) { return static_cast<bool>(Ref<Font>::FromInstanceID(id)); });
    SdfGlyphAtlas::DropDestroyed();
}

// How one run of quads is drawn; consecutive quads that agree share a call.
struct BatchKey {
    InstanceID texture = 0;
    InstanceID font = 0;
    bool clipped = false;
    std::array<Vector3, 4> clip{};
    bool operator==(const BatchKey& o) const {
        if (texture != o.texture || font != o.font || clipped != o.clipped) return false;
        // Unclipped quads match whatever their clip corners hold. Clipped ones need exactly equal
        // corners, because a batch has a single scissor rectangle, taken from its first quad.
        if (!clipped) return true;
        for (std::size_t i = 0; i < 4; ++i)
            if (!clip[i].IsExactlyEqual(o.clip[i])) return false;
        return true;
    }
};

BatchKey KeyOf(const CanvasQuad& q) {
    return {q.texture.GetInstanceID(), q.font.GetInstanceID(), q.clipped, q.clip};
}

struct Target {
    Matrix4x4 viewProjection;
    GLint x = 0, y = 0;
    GLsizei width = 1, height = 1;
    const Camera* camera = nullptr;   // null: overlay (world units are screen units)
};

// The clip rectangle in drawable pixels, inside the target.
void Scissor(const Target& target, const BatchKey& key) {
    // Starts from the whole target and can only shrink, so a clip never lets a canvas draw outside
    // its camera's area.
    GLint x0 = target.x, y0 = target.y, x1 = target.x + target.width, y1 = target.y + target.height;
    if (key.clipped) {
        // Screen units (the camera's, or the whole screen's) to the target's drawable pixels.
        const Vector2 units = target.camera ? target.camera->pixelRect().size()
                                            : Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        // For example, a target 1600 pixels wide showing 800 units gives a factor of 2.
        const float toDrawableX = units.x > 0.0f ? static_cast<float>(target.width) / units.x : 1.0f;
        const float toDrawableY = units.y > 0.0f ? static_cast<float>(target.height) / units.y : 1.0f;
        float lx = Mathf::Infinity, ly = Mathf::Infinity, hx = -Mathf::Infinity, hy = -Mathf::Infinity;
        // A corner at or behind the camera plane has no usable screen position, so one such corner
        // makes the clip fall back to the whole target.
        bool behind = false;
        for (const Vector3& corner : key.clip) {
            Vector3 p = corner;
            if (target.camera) {
                p = target.camera->WorldToScreenPoint(corner);
                behind = behind || p.z <= 0.0f;
                // Makes the point relative to the camera's area; target.x and target.y add the
                // offset back below, already in drawable pixels.
                const Rect camera = target.camera->pixelRect();
                p.x -= camera.x;
                p.y -= camera.y;
            }
            // Collects the upright box around the four projected corners, as a scissor rectangle
            // cannot be rotated.
            lx = std::min(lx, p.x * toDrawableX);
            ly = std::min(ly, p.y * toDrawableY);
            hx = std::max(hx, p.x * toDrawableX);
            hy = std::max(hy, p.y * toDrawableY);
        }
        if (!behind) {
            // Rounds edges to the nearest pixel: a left edge at 200.6 becomes floor(201.1) = 201.
            // Using the same rounding for both sides lets clips that share an edge meet without
            // gap or overlap.
            x0 = std::max(x0, target.x + static_cast<GLint>(std::floor(lx + 0.5f)));
            y0 = std::max(y0, target.y + static_cast<GLint>(std::floor(ly + 0.5f)));
            x1 = std::min(x1, target.x + static_cast<GLint>(std::floor(hx + 0.5f)));
            y1 = std::min(y1, target.y + static_cast<GLint>(std::floor(hy + 0.5f)));
        }
    }
    // A clip outside the target gives x1 < x0; glScissor rejects negative sizes and would keep the
    // previous rectangle, while zero draws nothing.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Draws quads [first, end), which must share one BatchKey, since font, texture and clip are read
// from the first alone. A font wins over a texture; with neither, the plain colour mode is used.
// DrawCanvases must have bound the vertex array and buffer.
void DrawBatch(const Target& target, const std::vector<CanvasQuad>& quads, std::size_t first, std::size_t end) {
    State& s = S();
    const CanvasQuad& head = quads[first];
    int mode = 0;
    if (const Font* font = head.font.Get()) {
        mode = 2;
        glBindTexture(GL_TEXTURE_2D, AtlasTexture(*font));
    } else if (Texture2D* texture = head.texture.Get()) {
        mode = 1;
        glBindTexture(GL_TEXTURE_2D, SpriteTexture(*texture));
    }
    // Uniforms belong to a program, so the matrix is sent along with each switch. Consecutive
    // batches of the same mode skip both calls.
    if (mode != s.mode) {
        s.mode = mode;
        glUseProgram(s.programs[mode]);
        glUniformMatrix4fv(s.viewProjections[mode], 1, GL_FALSE, target.viewProjection.data());
    }
    Scissor(target, KeyOf(head));
    std::vector<Vertex> vertices;
    vertices.reserve((end - first) * 6);
    // Splits the quad along the bottom-left to top-right diagonal. Where a radial fill repeats its
    // last corner to make a triangle, the second half has no area and adds no pixels.
    static constexpr std::size_t kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = first; i < end; ++i) {
        const CanvasQuad& q = quads[i];
        for (std::size_t k : kCorners) {
            const Vector3 p = q.positions[k];
            const Vector2 uv = q.uvs[k];
            const float u = mode == 2 ? EncodedGlyphU(uv.x, q.sdfThreshold) : uv.x;
            vertices.push_back({p.x, p.y, p.z, u, uv.y, q.color.r, q.color.g, q.color.b, q.color.a});
        }
    }
    // Gives the buffer fresh storage for each batch, so draws already issued keep their own data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void DrawCanvases(const Target& target, const std::vector<Canvas*>& canvases) {
    State& s = S();
    glViewport(target.x, target.y, target.width, target.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Canvases rely on drawing order: if they wrote depth, coplanar or tilted quads could hide
    // what is drawn over them later.
    glDepthMask(GL_FALSE);
    if (target.camera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    s.mode = -1;   // each program takes this target's matrix when first used
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    for (Canvas* canvas : canvases) {
        const std::vector<CanvasQuad> quads = CanvasGeometry::Build(*canvas);
        // Merges neighbours only, to preserve that order. Keys A A B A give three calls; moving
        // the last A into the first would put it beneath B.
        for (std::size_t first = 0; first < quads.size();) {
            const BatchKey key = KeyOf(quads[first]);
            std::size_t end = first + 1;
            while (end < quads.size() && KeyOf(quads[end]) == key) ++end;
            DrawBatch(target, quads, first, end);
            first = end;
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Depth writes must be back on, as glClear leaves the depth buffer untouched while the mask is
    // off.
    glDepthMask(GL_TRUE);
}

// A canvas that sorts within another is skipped here, because its graphics already come out of the
// quads built for that other canvas.
std::vector<Canvas*> SortingCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* canvas : Canvas::allCanvases())
        if (canvas->sortingCanvas() == canvas) out.push_back(canvas);
    return out;
}

bool LayerDrawn(const Camera& camera, int layer) {
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. With mask 5 (binary 101), layers 0 and 2 are drawn and layer 1 is not.
    return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(camera.cullingMask()) >> layer) & 1u) != 0;
}

}  // namespace

// Render mode and camera come from the root canvas, but the layer, order and distance from the
// sorting canvas itself, so a nested canvas can be culled or ordered apart from its root.
std::vector<Canvas*> CanvasRenderer::CanvasesThroughCamera(const Camera& camera) {
    struct Entry {
        Canvas* canvas;
        float distance;
    };
    std::vector<Entry> entries;
    const Transform& eye = camera.transform();
    for (Canvas* canvas : SortingCanvases()) {
        const Canvas* root = canvas->rootCanvas();
        const bool seen = root->renderMode() == Canvas::RenderMode::ScreenSpaceCamera
                              ? root->worldCamera() == &camera
                              : root->renderMode() == Canvas::RenderMode::WorldSpace && LayerDrawn(camera, canvas->gameObject().layer());
        if (!seen) continue;
        // Distance is measured along the view direction, not in a straight line, so canvases on
        // one plane facing the camera tie wherever they sit on it. Orders 0, 0, 1 at distances 4,
        // 10, 20 draw as 10, 4, 20.
        entries.push_back({canvas, Vector3::Dot(canvas->transform().position() - eye.position(), eye.forward())});
    }
    // allCanvases is in enabling order, so a stable sort keeps the last tie-break.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        return a.distance > b.distance;
    });
    std::vector<Canvas*> out;
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

std::vector<Canvas*> CanvasRenderer::OverlayCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* canvas : SortingCanvases())
        if (canvas->isScreenOverlay()) out.push_back(canvas);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

void CanvasRenderer::DrawThroughCamera(const Camera& camera, Rect drawablePixels) {
    const std::vector<Canvas*> canvases = CanvasesThroughCamera(camera);
    // Tests for canvases first, so a camera that sees none triggers no shader build.
    if (canvases.empty() || !Ready()) return;
    Target target;
    target.camera = &camera;
    target.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // Adding 0.5 before the cast rounds non-negative values to the nearest pixel, where the cast
    // alone would cut 99.9 down to 99.
    target.x = static_cast<GLint>(drawablePixels.x + 0.5f);
    target.y = static_cast<GLint>(drawablePixels.y + 0.5f);
    target.width = std::max(1, static_cast<GLsizei>(drawablePixels.width + 0.5f));
    target.height = std::max(1, static_cast<GLsizei>(drawablePixels.height + 0.5f));
    DrawCanvases(target, canvases);
}

void CanvasRenderer::DrawOverlays(int drawableWidth, int drawableHeight) {
    if (!Ready()) return;
    // Needs the context that Ready confirmed, as it deletes GL textures, and comes before the
    // empty test so that textures are released even when no overlay exists.
    DropDestroyed();
    const std::vector<Canvas*> canvases = OverlayCanvases();
    if (canvases.empty()) return;
    Target target;
    // Overlay world units are screen units, y up from the bottom.
    target.viewProjection = Matrix4x4::Ortho(0.0f, static_cast<float>(Screen::width()), 0.0f, static_cast<float>(Screen::height()),
                                             -100000.0f, 100000.0f);
    // The viewport is in drawable pixels while the matrix spans screen units, so GL does the
    // scaling on high-density displays. Origin 0, 0 and the null camera keep their defaults.
    target.width = std::max(1, drawableWidth);
    target.height = std::max(1, drawableHeight);
    DrawCanvases(target, canvases);
}

}  // namespace kiln::detail
