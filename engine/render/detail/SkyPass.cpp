/*
 * Draws the sky for one camera and records it for the frame. Describe reads the skybox material
 * into a SkyDraw; Draw hands that to DrawSky when GL may be used, then records it in either case.
 * DrawSky picks one of two programs, gradient or panorama, which are built on demand and shared
 * through S(). It reads the GL state it is about to change first, and puts it back after the
 * triangle is drawn.
 */
#include "engine/render/detail/SkyPass.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/FrameRecord.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/GlTextureCache.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace kiln::detail {

namespace {

ContextSlot<FrameRecord<SkyDraw>> gRecord;
FrameRecord<SkyDraw>& R() { return gRecord.Get(); }

// One triangle over the whole viewport, no vertex data, at the far plane:
// depth-tested, it covers only what no mesh drew over. The view ray is
// linear across the screen (the view has no translation), so each corner's
// ray, turned back by the sky's rotation, is interpolated and only
// normalised per pixel.
const char* const kVertexShader = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray picks the colour: a gradient by height, or (PANORAMA) an
// equirectangular panorama. Two programs rather than a branch: the software
// rasteriser runs both sides of a branch for every pixel.
const char* const kFragmentShader = R"(
in vec3 vRay;
uniform sampler2D uTexture;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform vec4 uTint;
uniform float uExponent;
uniform float uExposure;
out vec4 fragColor;
void main() {
    vec3 r = normalize(vRay);
#if PANORAMA
    vec2 uv = vec2(atan(r.x, r.z) / 6.28318531 + 0.5, asin(clamp(r.y, -1.0, 1.0)) / 3.14159265 + 0.5);
    vec3 colour = texture(uTexture, uv).rgb;
#else
    float t = abs(r.y);
    if (uExponent != 1.0) t = pow(t, uExponent);
    vec3 colour = mix(uHorizon.rgb, r.y >= 0.0 ? uTop.rgb : uBottom.rgb, t);
#endif
    fragColor = vec4(colour * uTint.rgb * uExposure, 1.0);
}
)";

// Locations start at -1, which glUniform calls silently ignore. The same upload code therefore
// serves both programs, although the panorama has no use for the gradient colours and the gradient
// none for the texture.
struct SkyProgram {
    GLuint id = 0;
    GLint inverseViewProjection = -1, texture = -1;
    GLint top = -1, horizon = -1, bottom = -1, tint = -1, exponent = -1, exposure = -1;
};

// One vertex array serves both programs, since neither reads vertex attributes.
struct State {
    GLuint program = 0, vao = 0;   // program: the gradient's, kept in `gradient` too
    SkyProgram gradient, panorama;
    bool failed = false;
};

// Allocated once and never deleted, so no destructor runs at process exit, when the GL context may
// be gone.
State& S() {
    static auto* state = new State();
    return *state;
}

bool BuildOne(bool panorama, SkyProgram& p) {
    std::string error;
    // #version has to come first in the source, so it is added here with the switch. The shader
    // text begins with a newline, which ends the #define line; without it the first declaration
    // would become part of the macro.
    const std::string fragment = std::string("#version 330 core\n#define PANORAMA ") + (panorama ? "1" : "0") + kFragmentShader;
    p.id = BuildGlProgram(kVertexShader, fragment.c_str(), error);
    if (!p.id) {
        Debug::LogError("RenderSettings: the sky shader does not build; cameras clear to their colour: " + error);
        return false;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.inverseViewProjection = at("uInverseViewProjection");
    p.texture = at("uTexture");
    p.top = at("uTop");
    p.horizon = at("uHorizon");
    p.bottom = at("uBottom");
    p.tint = at("uTint");
    p.exponent = at("uExponent");
    p.exposure = at("uExposure");
    return true;
}

bool Build(State& s) {
    if (!BuildOne(false, s.gradient)) return false;
    if (!BuildOne(true, s.panorama)) {
        // Both programs or none: a failed panorama takes the finished gradient with it, so the
        // state never holds half a build.
        glDeleteProgram(s.gradient.id);
        s.gradient = SkyProgram();
        return false;
    }
    s.program = s.gradient.id;
    // Core profile draws only with a vertex array bound, even an empty one.
    glGenVertexArrays(1, &s.vao);
    return true;
}

constexpr const char* kWindowMark = "kiln.skyPass";

bool Ready() { return ReadyForCurrentWindow(S(), kWindowMark, Build); }

Color ColorOr(const Material& m, const char* name, Color fallback) {
    return m.HasProperty(name) ? m.GetColor(name) : fallback;
}

// Non-finite values must be caught here: in Describe, std::max(NaN, 0.01f) would return the NaN,
// because its comparison is false.
float FloatOr(const Material& m, const char* name, float fallback) {
    if (!m.HasProperty(name)) return fallback;
    const float value = m.GetFloat(name);
    return std::isfinite(value) ? value : fallback;
}

void SetColor(GLint location, Color c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

void DrawSky(const Camera& camera, const SkyDraw& sky) {
    if (!Ready()) return;
    const State& s = S();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE), depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    GLint depthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1.0, equal to a depth buffer cleared to 1.0, so GL_LESS would
    // reject it where no mesh was drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    Texture2D* texture = sky.panorama.Get();
    const SkyProgram& p = texture ? s.panorama : s.gradient;
    glUseProgram(p.id);
    // The view without its translation: only the ray's direction matters.
    Matrix4x4 view = camera.worldToCameraMatrix();
    view(0, 3) = view(1, 3) = view(2, 3) = 0.0f;
    // Clip space to world directions, turned back by the sky's rotation
    // about y.
    const float angle = sky.rotationDegrees * Mathf::Deg2Rad;
    const float c = std::cos(angle), sn = std::sin(angle);
    Matrix4x4 turn = Matrix4x4::identity();
    // At 90 degrees c is about 0 and sn is 1, so a view along +z looks up direction (-1, 0, 0),
    // and the panorama's u moves from 0.5 to 0.25.
    turn(0, 0) = c;
    turn(0, 2) = -sn;
    turn(2, 0) = sn;
    turn(2, 2) = c;
    // The turn stands on the left so that it acts last, on world directions, after the inverse has
    // undone projection and view.
    const Matrix4x4 inverse = turn * (camera.projectionMatrix() * view).inverse();
    glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, inverse.data());
    glUniform1i(p.texture, 0);
    // Unit 0 is made active before binding, to match the sampler value set above.
    glActiveTexture(GL_TEXTURE0);
    if (texture) GlTextureCache::Bind(*texture);
    SetColor(p.top, sky.top);
    SetColor(p.horizon, sky.horizon);
    SetColor(p.bottom, sky.bottom);
    SetColor(p.tint, sky.tint);
    glUniform1f(p.exponent, sky.exponent);
    glUniform1f(p.exposure, sky.exposure);
    glBindVertexArray(s.vao);
    // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
    // whole -1 to 1 square.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(static_cast<GLuint>(program));
    // Culling was switched off and the depth test on, so only the opposite earlier settings need
    // undoing.
    if (cull) glEnable(GL_CULL_FACE);
    if (!depthTest) glDisable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    glDepthMask(depthWrite);
}

}  // namespace

// Works on a local copy, so `outSky` is untouched when the result is false.
bool SkyPass::Describe(Camera& camera, SkyDraw& outSky) {
    if (camera.clearFlags() != CameraClearFlags::Skybox) return false;
    Material* material = RenderSettings::skybox();
    if (!material) return false;
    SkyDraw sky;
    sky.camera = &camera;
    sky.material = material;
    sky.panorama = material->mainTexture();
    sky.rotationDegrees = FloatOr(*material, RenderSettings::kSkyRotation, 0.0f);
    sky.top = ColorOr(*material, RenderSettings::kSkyTopColor, RenderSettings::kDefaultSkyTop);
    sky.horizon = ColorOr(*material, RenderSettings::kSkyHorizonColor, RenderSettings::kDefaultSkyHorizon);
    sky.bottom = ColorOr(*material, RenderSettings::kSkyBottomColor, RenderSettings::kDefaultSkyBottom);
    sky.tint = ColorOr(*material, RenderSettings::kSkyTint, Color::white());
    // GLSL leaves pow(0, e) undefined for e <= 0, and t is 0 at the horizon; an exponent of 0 or
    // -2 therefore becomes 0.01.
    sky.exponent = std::max(FloatOr(*material, RenderSettings::kSkyExponent, 1.0f), 0.01f);
    sky.exposure = std::max(FloatOr(*material, RenderSettings::kSkyExposure, 1.0f), 0.0f);
    outSky = sky;
    return true;
}

void SkyPass::Draw(Camera& camera, Rect, bool drawing) {
    SkyDraw sky;
    if (!Describe(camera, sky)) return;
    if (drawing) DrawSky(camera, sky);
    // Recorded whatever `drawing` says, so a headless run lists its skies too.
    R().ThisFrame().push_back(sky);
}

const std::vector<SkyDraw>& SkyPass::LastFrameSkies() { return R().Read(); }

}  // namespace kiln::detail
