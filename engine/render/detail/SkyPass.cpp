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

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace kiln::detail {

namespace {

FrameRecord<SkyDraw>& R() {
    static auto* record = new FrameRecord<SkyDraw>();
    return *record;
}
const bool kRecordMade = (R(), true);   // registers its reset while statics start

// One triangle over the whole viewport, no vertex data, at the far plane:
// depth-tested, it covers only what no mesh drew over.
const char* const kVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray through the pixel, turned back by the sky's rotation about y,
// picks the colour: a gradient by height, or an equirectangular panorama.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform float uRotation;
uniform int uPanorama;
uniform sampler2D uTexture;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform vec4 uTint;
uniform float uExponent;
uniform float uExposure;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float c = cos(uRotation), s = sin(uRotation);
    vec3 r = vec3(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
    vec3 colour;
    if (uPanorama != 0) {
        vec2 uv = vec2(atan(r.x, r.z) / 6.28318531 + 0.5, asin(clamp(r.y, -1.0, 1.0)) / 3.14159265 + 0.5);
        colour = texture(uTexture, uv).rgb;
    } else if (r.y >= 0.0) {
        colour = mix(uHorizon.rgb, uTop.rgb, pow(r.y, uExponent));
    } else {
        colour = mix(uHorizon.rgb, uBottom.rgb, pow(-r.y, uExponent));
    }
    fragColor = vec4(colour * uTint.rgb * uExposure, 1.0);
}
)";

struct State {
    GLuint program = 0, vao = 0;
    GLint inverseViewProjection = -1, rotation = -1, panorama = -1, texture = -1;
    GLint top = -1, horizon = -1, bottom = -1, tint = -1, exponent = -1, exposure = -1;
    bool failed = false;
};

State& S() {
    static auto* state = new State();
    return *state;
}

bool Build(State& s) {
    std::string error;
    s.program = BuildGlProgram(kVertexShader, kFragmentShader, error);
    if (!s.program) {
        Debug::LogError("RenderSettings: the sky shader does not build; cameras clear to their colour: " + error);
        return false;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(s.program, name); };
    s.inverseViewProjection = at("uInverseViewProjection");
    s.rotation = at("uRotation");
    s.panorama = at("uPanorama");
    s.texture = at("uTexture");
    s.top = at("uTop");
    s.horizon = at("uHorizon");
    s.bottom = at("uBottom");
    s.tint = at("uTint");
    s.exponent = at("uExponent");
    s.exposure = at("uExposure");
    // Core profile draws only with a vertex array bound, even an empty one.
    glGenVertexArrays(1, &s.vao);
    return true;
}

constexpr const char* kWindowMark = "kiln.skyPass";

bool Ready() { return ReadyForCurrentWindow(S(), kWindowMark, Build); }

Color ColorOr(const Material& m, const char* name, Color fallback) {
    return m.HasProperty(name) ? m.GetColor(name) : fallback;
}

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
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(s.program);
    // The view without its translation: only the ray's direction matters.
    Matrix4x4 view = camera.worldToCameraMatrix();
    view(0, 3) = view(1, 3) = view(2, 3) = 0.0f;
    const Matrix4x4 inverse = (camera.projectionMatrix() * view).inverse();
    glUniformMatrix4fv(s.inverseViewProjection, 1, GL_FALSE, inverse.data());
    glUniform1f(s.rotation, sky.rotationDegrees * Mathf::Deg2Rad);
    Texture2D* panorama = sky.panorama.Get();
    glUniform1i(s.panorama, panorama ? 1 : 0);
    glUniform1i(s.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    if (panorama) GlTextureCache::Bind(*panorama);
    SetColor(s.top, sky.top);
    SetColor(s.horizon, sky.horizon);
    SetColor(s.bottom, sky.bottom);
    SetColor(s.tint, sky.tint);
    glUniform1f(s.exponent, sky.exponent);
    glUniform1f(s.exposure, sky.exposure);
    glBindVertexArray(s.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(static_cast<GLuint>(program));
    if (cull) glEnable(GL_CULL_FACE);
    if (!depthTest) glDisable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    glDepthMask(depthWrite);
}

}  // namespace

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
    sky.exponent = std::max(FloatOr(*material, RenderSettings::kSkyExponent, 1.0f), 0.01f);
    sky.exposure = std::max(FloatOr(*material, RenderSettings::kSkyExposure, 1.0f), 0.0f);
    outSky = sky;
    return true;
}

void SkyPass::Draw(Camera& camera, Rect, bool drawing) {
    SkyDraw sky;
    if (!Describe(camera, sky)) return;
    if (drawing) DrawSky(camera, sky);
    R().ThisFrame().push_back(sky);
}

const std::vector<SkyDraw>& SkyPass::LastFrameSkies() { return R().Read(); }

}  // namespace kiln::detail
