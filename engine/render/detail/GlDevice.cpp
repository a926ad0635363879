/*
 * Draws meshes with OpenGL 3.3: first a depth map seen from the sun, then the scene for each
 * camera. A frame runs BeginFrame, then where shadows are wanted BeginShadowMap, DrawShadowCaster
 * and EndShadowMap, then BeginCamera and its Draw calls, and last EndFrame. One Device holds the
 * shared state: programs by feature bits, meshes and textures by instance ID, the camera's values
 * and a record of what is bound. Draw renews stale uploads, picks the program for material and
 * camera, and skips GL calls that the record shows to be redundant. Code that changes GL state
 * between draws must be followed by ResumeDraws, or that record is wrong.
 */
#include "engine/render/detail/GlDevice.h"

#include "engine/render/detail/DistantLod.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/ShadowProxy.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace kiln::detail {

namespace {

// The texture coordinates ride in the fourth components of the position and
// the normal: the software rasteriser sets up every triangle per vec4
// handed on, so three cost less than four.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;
out vec4 vWorldPositionU;
out vec4 vNormalV;
#if VERTEX_COLORS
out vec4 vColor;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec2 uv = aUv * uMainTexST.xy + uMainTexST.zw;
    vWorldPositionU = vec4(world.xyz, uv.x);
    vNormalV = vec4(uNormalMatrix * aNormal, uv.y);
#if VERTEX_COLORS
    vColor = aColor;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Colour x texture x vertex colour, lit by ambient (flat or, TRILIGHT, a
// sky-to-ground blend by the normal), the sun with its filtered shadow map,
// a Blinn-Phong highlight and a rim term (so rounded shapes read as
// rounded), and point lights; then linear distance fog. A zero normal (a
// mesh without normals) is lit fully.
//
// Each feature is compiled in or out (the defines before this text) rather
// than chosen by a uniform: the software rasteriser runs both sides of a
// branch for every pixel, so a branch not taken costs as much as one taken.
// For the same reason what can be is worked out once per draw (the fades'
// scales and offsets, the highlight's power) or per vertex.
const char* const kFragmentShader = R"(
in vec4 vWorldPositionU;
in vec4 vNormalV;
#if VERTEX_COLORS
in vec4 vColor;
#endif
vec3 vWorldPosition = vWorldPositionU.xyz;
vec3 vNormal = vNormalV.xyz;
uniform vec4 uColor;
uniform vec3 uEye;
#if TEXTURED
uniform sampler2D uMainTex;
#endif
#if LIT
#if TRILIGHT
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
#else
uniform vec3 uAmbient;
#endif
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
#if SPECULAR
uniform float uSpecular;
uniform float uSpecularPower;
#endif
#if RIM
uniform float uRim;
#endif
#if POINT_LIGHTS > 0
uniform vec3 uPointPosition[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uPointRange[POINT_LIGHTS];
#endif
#if SHADOWS
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec2 uShadowFade;   // the fade's scale and offset over the eye distance
#endif
#endif
#if FOG
uniform vec3 uFogColor;
uniform vec2 uFog;          // the fog's scale and offset over the eye distance
#endif
out vec4 fragColor;

#if LIT && SHADOWS
float SunVisibility(vec3 n, float eyeDistance) {
    // Offset along the normal by about a texel: no acne on lit slopes. The
    // sun's view is orthographic: no division by w.
    float slope = 1.0 - max(dot(n, uTowardsSun), 0.0);
    vec3 c = (uShadowMatrix * vec4(vWorldPosition + n * (0.02 + 0.06 * slope), 1.0)).xyz;
    float z = c.z - 0.0005;
#if SOFT_SHADOWS
    // Each tap is itself a 2x2 compare blend, so four taps half a texel
    // either side make a smooth 3x3 texel penumbra.
    float h = 0.5 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(c.x - h, c.y - h, z)) + texture(uShadowMap, vec3(c.x + h, c.y - h, z)) +
                        texture(uShadowMap, vec3(c.x - h, c.y + h, z)) + texture(uShadowMap, vec3(c.x + h, c.y + h, z)));
#else
    float lit = texture(uShadowMap, vec3(c.xy, z));
#endif
    bool outside = c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0;
    float fade = clamp(eyeDistance * uShadowFade.x + uShadowFade.y, 0.0, 1.0);
    return outside ? 1.0 : mix(1.0, lit, uShadowStrength * (1.0 - fade));
}
#endif

#if LIT
vec3 Ambient(vec3 n) {
#if TRILIGHT
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
#else
    return uAmbient;
#endif
}
#endif

void main() {
#if VERTEX_COLORS
    vec4 albedo = uColor * vColor;
#else
    vec4 albedo = uColor;
#endif
#if TEXTURED
    albedo *= texture(uMainTex, vec2(vWorldPositionU.w, vNormalV.w));
#endif
    vec3 colour = albedo.rgb;
    vec3 toEye = uEye - vWorldPosition;
    float eyeDistance = length(toEye);
#if LIT
    float normalLength = length(vNormal);
    if (normalLength > 1e-4) {
        vec3 n = vNormal / normalLength;
        vec3 v = toEye / max(eyeDistance, 1e-4);
        vec3 ambient = Ambient(n);
        float sun = max(dot(n, uTowardsSun), 0.0);
#if SHADOWS
        float visible = sun > 0.0 ? SunVisibility(n, eyeDistance) : 1.0;
#else
        float visible = 1.0;
#endif
        vec3 diffuse = ambient + uSunColor * sun * visible;
#if POINT_LIGHTS > 0
        for (int i = 0; i < POINT_LIGHTS; ++i) {
            vec3 toLight = uPointPosition[i] - vWorldPosition;
            float d = length(toLight);
            float t = d / max(uPointRange[i], 1e-6);
            float fade = uPointRange[i] > 0.0 && d < uPointRange[i] ? (1.0 - t * t) / (1.0 + 25.0 * t * t) : 0.0;
            diffuse += uPointColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fade;
        }
#endif
        colour = albedo.rgb * diffuse;
#if SPECULAR
        vec3 h = normalize(uTowardsSun + v);
        colour += uSunColor * uSpecular * pow(max(dot(n, h), 0.0), uSpecularPower) * visible * (sun > 0.0 ? 1.0 : 0.0);
#endif
#if RIM
        float edge = 1.0 - max(dot(n, v), 0.0);
        colour += edge * edge * edge * uRim * (ambient + 0.5 * uSunColor);
#endif
    }
#endif
#if FOG
    colour = mix(colour, uFogColor, clamp(eyeDistance * uFog.x + uFog.y, 0.0, 1.0));
#endif
    fragColor = vec4(colour, albedo.a);
}
)";

// Depth only, from the sun: the shadow map.
const char* const kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";
// The body is empty because the rasteriser writes the depth by itself and the target has no colour
// attachment.
const char* const kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

// Texels along each side of the map. The shader's tap distance is derived from it in
// SetCameraValues, so the filter follows a change of size.
constexpr int kShadowMapSize = 2048;

// What a program is compiled with.
enum Feature : unsigned {
    // The bits together are the key into Device::programs, and Defines turns each one into a 0 or
    // 1 for the shader text.
    kLit = 1u << 0,
    kTextured = 1u << 1,
    kShadows = 1u << 2,
    kSoftShadows = 1u << 3,
    kFog = 1u << 4,
    kSpecular = 1u << 5,
    kRim = 1u << 6,
    kVertexColors = 1u << 7,   // the mesh has colours other than white
    kTrilight = 1u << 8,       // sky-to-ground ambient
    // Three point lights with kFog and kLit give 3 << 12 | 16 | 1 = 12305, and 12305 >> 12 gives
    // the 3 back. New flags must stay below this bit, or they would be read as lights.
    kPointLightShift = 12,     // the number of point lights, above the flags
};

// Locations in one program. A uniform that is compiled out keeps -1, and GL ignores a glUniform
// call on -1, so many setters need no test of their own.
struct Uniforms {
    GLint model = -1, viewProjection = -1, normalMatrix = -1, mainTexSt = -1;
    GLint color = -1, mainTex = -1, ambient = -1, towardsSun = -1, sunColor = -1;
    GLint ambientSky = -1, ambientEquator = -1, ambientGround = -1, eye = -1;
    GLint specular = -1, specularPower = -1, rim = -1;
    GLint pointPosition = -1, pointColor = -1, pointRange = -1;
    GLint shadowMap = -1, shadowMatrix = -1, shadowStrength = -1, shadowTexel = -1;
    GLint shadowFade = -1;
    GLint fogColor = -1, fog = -1;
};

// The material values last set in a program, so a draw sets only those that
// differ from the program's last draw. Unknown values (NaN) never match.
struct MaterialValues {
    Vector4 color{NAN, NAN, NAN, NAN}, st{NAN, NAN, NAN, NAN};
    float specular = NAN, specularPower = NAN, rim = NAN;
};

struct Program {
    GLuint id = 0;
    bool failed = false;
    Uniforms u;
    MaterialValues values;
    // A new program's 0 matches no camera, because BeginCamera leaves 0 out when the serial wraps.
    unsigned camera = 0;   // the camera (BeginCamera serial) whose values it holds
};

struct ShadowTarget {
    GLuint program = 0, framebuffer = 0, depth = 0;
    GLint model = -1, lightViewProjection = -1;
    // Set after a failed build, so that it is neither tried nor logged again each frame;
    // ReleaseAll clears it.
    bool failed = false;
    bool ready = false;          // this frame's map is drawn
    Matrix4x4 matrix;            // world to the map's [0, 1] cube
    // Distances from the eye: shadows have full strength up to fadeStart and are gone from fadeEnd
    // on.
    float fadeStart = 0.0f, fadeEnd = 0.0f;
};

// The GL objects of one mesh with what is needed to tell whether they are stale. vbo holds all
// positions and then all normals; attributeVbo holds all texture coordinates and then all colours.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, attributeVbo = 0, ebo = 0;
    std::size_t vertexCount = 0;
    std::vector<Vector2> uv;               // as last sent to attributeVbo
    std::vector<Color> colors;
    // Draw asks for the kVertexColors program only when this is set.
    bool colored = false;                  // some colour is not white
    // The mesh's version at the last upload; Uploaded uploads again when the two differ.
    std::uint32_t version = 0;
    std::vector<GLsizei> firsts, counts;   // per sub-mesh, in indices
    // The shadow pass's coarser triangles (ShadowProxyIndices) over the
    // same vertices, with a vertex array of their own.
    GLuint shadowVao = 0, shadowEbo = 0;
    std::vector<GLsizei> shadowFirsts, shadowCounts;
    // Each sub-mesh's coarser levels (MakeDistantLod), finer first, in the
    // same index buffer after the full ones; a count of 0 for none.
    struct Lod {
        GLsizei first = 0, count = 0;
        float error = 0.0f;
    };
    // Indexed by sub-mesh, then by level in the order of kLodKeeps.
    std::vector<std::array<Lod, 2>> lods;
    std::vector<std::vector<int>> subMeshes;   // the triangles last uploaded
};

// A texture's GL name and the updateCount its pixels were sent at; a different count makes
// TextureFor send them again.
struct GpuTexture {
    GLuint id = 0;
    std::uint32_t updateCount = 0;
};

// What the draws since BeginCamera left bound; 0 and -1 never match.
struct Bindings {
    GLuint program = 0, vao = 0, texture = 0;
    // 1 for blended, 0 for opaque, -1 while unknown.
    int blended = -1;
    GLenum frontFace = 0;
};

// The camera's values, set in each program on its first draw for that camera.
struct CameraValues {
    // Raised by each BeginCamera. A program whose own serial differs still holds another camera's
    // values.
    unsigned serial = 0;
    unsigned features = 0;       // shadows, fog and point lights
    Matrix4x4 viewProjection;
    Vector3 eye;
    // May list more point lights than the shader takes; the count in `features` is the limited
    // one.
    SceneLighting lighting;
};

struct Device {
    // Set when the plainest program cannot be built; BeginFrame then returns false until
    // ReleaseAll.
    bool failed = false;
    std::map<unsigned, Program> programs;
    std::map<InstanceID, GpuMesh> meshes;
    std::map<InstanceID, GpuTexture> textures;
    ShadowTarget shadow;
    Bindings bound;
    CameraValues camera;
    // The winding last set in the shadow pass, 0 for none yet. It is kept apart from Bindings,
    // which serves the camera draws.
    GLenum shadowFrontFace = 0;
    int drawableWidth = 0, drawableHeight = 0;
};

// Made on first use and never deleted, so it can still be reached while other static objects are
// destroyed.
Device& D() {
    static auto* device = new Device();
    return *device;
}

// Resolved once at start-up, so each draw looks its properties up by number rather than by name.
const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");
const int kMainTexStId = Shader::PropertyToID("_MainTex_ST");
const int kSpecularId = Shader::PropertyToID("_Specular");
const int kGlossinessId = Shader::PropertyToID("_Glossiness");
const int kRimId = Shader::PropertyToID("_Rim");

// Writes the head of both shader texts. The version line must come first in GLSL, and each flag is
// defined even when off, as the shaders test values with #if. For kLit | kFog, LIT and FOG become
// 1, the other flags 0 and POINT_LIGHTS 0.
std::string Defines(unsigned features) {
    auto flag = [&](const char* name, Feature f) {
        return std::string("#define ") + name + ((features & f) ? " 1\n" : " 0\n");
    };
    return std::string("#version 330 core\n") + flag("LIT", kLit) + flag("TEXTURED", kTextured) + flag("SHADOWS", kShadows) +
           flag("SOFT_SHADOWS", kSoftShadows) + flag("FOG", kFog) + flag("SPECULAR", kSpecular) + flag("RIM", kRim) +
           flag("VERTEX_COLORS", kVertexColors) + flag("TRILIGHT", kTrilight) +
           "#define POINT_LIGHTS " + std::to_string(features >> kPointLightShift) + "\n";
}

// Compiles one variant and looks up its uniforms. On failure p.id stays 0 and the error is logged;
// ProgramFor then marks the entry as failed.
bool BuildProgram(unsigned features, Program& p) {
    std::string error;
    const std::string defines = Defines(features);
    const std::string vertex = defines + kVertexShader, fragment = defines + kFragmentShader;
    p.id = BuildGlProgram(vertex.c_str(), fragment.c_str(), error);
    if (!p.id) {
        Debug::LogError("FrameRenderer: the built-in shader does not build; what needs it is not drawn: " + error);
        return false;
    }
    Uniforms& u = p.u;
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    u.model = at("uModel");
    u.viewProjection = at("uViewProjection");
    u.normalMatrix = at("uNormalMatrix");
    u.mainTexSt = at("uMainTexST");
    u.color = at("uColor");
    u.mainTex = at("uMainTex");
    u.ambient = at("uAmbient");
    u.towardsSun = at("uTowardsSun");
    u.sunColor = at("uSunColor");
    u.pointPosition = at("uPointPosition");
    u.pointColor = at("uPointColor");
    u.pointRange = at("uPointRange");
    u.ambientSky = at("uAmbientSky");
    u.ambientEquator = at("uAmbientEquator");
    u.ambientGround = at("uAmbientGround");
    u.eye = at("uEye");
    u.specular = at("uSpecular");
    u.specularPower = at("uSpecularPower");
    u.rim = at("uRim");
    u.shadowMap = at("uShadowMap");
    u.shadowMatrix = at("uShadowMatrix");
    u.shadowStrength = at("uShadowStrength");
    u.shadowTexel = at("uShadowTexel");
    u.shadowFade = at("uShadowFade");
    u.fogColor = at("uFogColor");
    u.fog = at("uFog");
    // glUniform acts on the program in use, so it is bound first. The samplers never change
    // afterwards: unit 0 is the main texture and unit 1 the shadow map, as Draw and BeginCamera
    // bind them. The program stays in use; Draw sees an id it has not recorded and binds it
    // itself.
    glUseProgram(p.id);
    glUniform1i(u.mainTex, 0);
    glUniform1i(u.shadowMap, 1);
    return true;
}

// The program for `features`, built on first use; nullptr when it cannot be
// built (logged once).
Program* ProgramFor(unsigned features) {
    // The first request creates an empty entry. std::map does not move its entries, so the
    // returned pointer holds until ReleaseAll, and a failed entry stays in the map to stop further
    // attempts.
    Program& p = D().programs[features];
    if (p.failed) return nullptr;
    if (!p.id && !BuildProgram(features, p)) {
        p.failed = true;
        return nullptr;
    }
    return &p;
}

// The depth texture compares in the sampler (hardware 2x2 filtering of the
// comparison), and reads as lit outside the map.
bool BuildShadowTarget(ShadowTarget& t) {
    std::string error;
    t.program = BuildGlProgram(kShadowVertexShader, kShadowFragmentShader, error);
    if (!t.program) {
        Debug::LogError("FrameRenderer: the shadow shader does not build; shadows are off: " + error);
        return false;
    }
    t.model = glGetUniformLocation(t.program, "uModel");
    t.lightViewProjection = glGetUniformLocation(t.program, "uLightViewProjection");
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // The lookup counts as lit where the fragment's depth is at most the stored one: 0.40 against
    // a stored 0.45 is lit, against 0.30 it is in shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    // OpenGL 3.3 calls a framebuffer incomplete when its draw or read buffer names a missing
    // attachment. With depth alone both must be off before the status check.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The read buffer belongs to the bound framebuffer: this sets the window's and leaves the
    // shadow target's at none.
    glReadBuffer(GL_BACK);
    if (!complete) {
        Debug::LogError("FrameRenderer: the shadow map cannot be drawn to; shadows are off");
        return false;
    }
    return true;
}

// Copes with a half-built target, as names still 0 are skipped. The reset also clears `failed` and
// `ready`, so a caller that wants `failed` to last must set it afterwards.
void DeleteShadowTarget(ShadowTarget& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteTextures(1, &t.depth);
    if (t.program) glDeleteProgram(t.program);
    t = ShadowTarget();
}

// Leaves an empty entry whose vao of 0 would make Uploaded start afresh. The GL context must be
// current.
void DeleteMesh(GpuMesh& m) {
    if (m.shadowEbo) glDeleteBuffers(1, &m.shadowEbo);
    if (m.shadowVao) glDeleteVertexArrays(1, &m.shadowVao);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.attributeVbo) glDeleteBuffers(1, &m.attributeVbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = GpuMesh();
}

template <class T>
GLsizeiptr Bytes(const std::vector<T>& v) {
    return static_cast<GLsizeiptr>(v.size() * sizeof(T));
}

}  // namespace

// The shares of the triangles each coarser level keeps.
constexpr std::array<float, 2> kLodKeeps{0.5f, 0.25f};

// Channels without one entry per vertex are filled with their defaults, so
// the shader always reads four arrays. Positions and normals (which a
// skinned mesh changes every frame) live in one buffer, the texture
// coordinates and colours (which it keeps) in another, sent again only when
// they differ from the copy last sent.
class MeshUploader {
public:
    // Renews three parts, each on its own terms: positions and normals at every call, texture
    // coordinates and colours when their bytes differ, and the triangles with their levels and
    // shadow proxy when the sub-mesh lists differ. It changes the vertex array binding, which the
    // caller must account for.
    static void Upload(const Mesh& mesh, GpuMesh& gpu) {
        const std::size_t n = mesh._vertices.size();
        const bool fresh = !gpu.vao;
        if (fresh) {
            glGenVertexArrays(1, &gpu.vao);
            glGenBuffers(1, &gpu.vbo);
            glGenBuffers(1, &gpu.attributeVbo);
            glGenBuffers(1, &gpu.ebo);
            glGenVertexArrays(1, &gpu.shadowVao);
            glGenBuffers(1, &gpu.shadowEbo);
        }
        // The size of each half of vbo. With 100 vertices of three floats, positions take bytes 0
        // to 1199 and normals start at 1200.
        const GLsizeiptr shapeBytes = static_cast<GLsizeiptr>(n * sizeof(Vector3));
        // The normals and the colours start at offsets that depend on the vertex count, so a new
        // count needs new attribute pointers. Emptying the copies makes the test further down send
        // the texture coordinates and colours again.
        if (fresh || n != gpu.vertexCount) {
            gpu.vertexCount = n;
            gpu.uv.clear();
            gpu.colors.clear();
            // The pointers for attributes 2 and 3 below go into whichever vertex array is bound,
            // so they rely on this call leaving gpu.vao bound.
            SetUpVertexAttributes(gpu.vao, gpu.vbo, {{3, 0}, {3, static_cast<std::size_t>(shapeBytes)}}, 0);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.attributeVbo);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(3);
            // Colours follow the texture coordinates in the same buffer: for 100 vertices they
            // start at byte 800.
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(n * sizeof(Vector2)));
            // The shadow pass reads only positions, and from the same buffer, so a skinned mesh's
            // new shape reaches its shadow without a second upload.
            SetUpVertexAttributes(gpu.shadowVao, gpu.vbo, {{3, 0}}, 0);
        }
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        // A new store each time: the old one may still be read by draws the
        // rasteriser has not finished.
        glBufferData(GL_ARRAY_BUFFER, 2 * shapeBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, shapeBytes, mesh._vertices.data());
        if (mesh._normals.size() == n) {
            glBufferSubData(GL_ARRAY_BUFFER, shapeBytes, shapeBytes, mesh._normals.data());
        } else {
            // Zero normals make the fragment shader skip the lighting, so the surface shows its
            // own colour.
            const std::vector<Vector3> none(n);
            glBufferSubData(GL_ARRAY_BUFFER, shapeBytes, shapeBytes, none.data());
        }
        // Bit for bit: a change too small to see still counts.
        const auto sent = [n](const auto& channel, const auto& copy, auto fallback) {
            const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
            if (channel.size() == n)
                return copy.size() == n && std::equal(channel.begin(), channel.end(), copy.begin(), same);
            // A channel without one entry per vertex was replaced by the fallback when sent, so it
            // is up to date when the copy holds nothing else.
            return copy.size() == n && std::all_of(copy.begin(), copy.end(), [&](const auto& v) { return same(v, fallback); });
        };
        // The two channels share one buffer whose store is replaced whole, so a change in either
        // sends both.
        if (!sent(mesh._uv, gpu.uv, Vector2::zero()) || !sent(mesh._colors, gpu.colors, Color::white())) {
            std::vector<Vector2> uv = n == mesh._uv.size() ? mesh._uv : std::vector<Vector2>(n);
            std::vector<Color> colors = n == mesh._colors.size() ? mesh._colors : std::vector<Color>(n, Color::white());
            glBindBuffer(GL_ARRAY_BUFFER, gpu.attributeVbo);
            glBufferData(GL_ARRAY_BUFFER, Bytes(uv) + Bytes(colors), nullptr, GL_STATIC_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, Bytes(uv), uv.data());
            glBufferSubData(GL_ARRAY_BUFFER, Bytes(uv), Bytes(colors), colors.data());
            gpu.uv = std::move(uv);
            gpu.colors = std::move(colors);
            gpu.colored = std::any_of(gpu.colors.begin(), gpu.colors.end(), [](const Color& c) {
                return c.r != 1.0f || c.g != 1.0f || c.b != 1.0f || c.a != 1.0f;
            });
        }
        // Must come before the early return below: a mesh with new vertices but the same triangles
        // would otherwise be uploaded again at each draw.
        gpu.version = mesh.version();
        // A skinned mesh changes its vertices every frame, its triangles
        // seldom: those are uploaded, and their shadow proxy made, only when
        // they changed (told by a copy: comparing it costs less than a hash).
        if (!fresh && mesh._subMeshes == gpu.subMeshes) return;
        // From here on the work is for new or changed triangles only. The levels, their errors and
        // the shadow proxy are worked out from the vertices as they are now, and are kept while
        // the vertices move.
        gpu.subMeshes = mesh._subMeshes;
        std::vector<GLuint> indices;
        gpu.firsts.clear();
        gpu.counts.clear();
        for (const std::vector<int>& subMesh : mesh._subMeshes) {
            // Counted in indices, not bytes; the draw calls multiply by the size of an index.
            gpu.firsts.push_back(static_cast<GLsizei>(indices.size()));
            gpu.counts.push_back(static_cast<GLsizei>(subMesh.size()));
            for (int index : subMesh) indices.push_back(static_cast<GLuint>(index));
        }
        // Full triangles end here and the coarser levels are appended behind them, so `firsts` and
        // `counts` stay right.
        const std::size_t fullCount = indices.size();
        gpu.lods.assign(gpu.counts.size(), {});
        for (std::size_t i = 0; i < gpu.counts.size(); ++i) {
            for (std::size_t level = 0; level < kLodKeeps.size(); ++level) {
                // Spans into `indices` are taken afresh: it grows.
                const std::span<const GLuint> subMesh(indices.data() + gpu.firsts[i], static_cast<std::size_t>(gpu.counts[i]));
                // Each level is made from the full triangles, not from the level before, so both
                // errors are measured against the full mesh. A sub-mesh of 256 triangles or fewer
                // gets an empty level, by the function's default.
                const DistantLod lod = MakeDistantLod(mesh._vertices, mesh._normals, gpu.colors, subMesh, kLodKeeps[level]);
                // For one sub-mesh of 3000 indices with levels of 1500 and 750, the levels start
                // at 3000 and 4500. The start must be read before the insert below.
                gpu.lods[i][level] = {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(lod.indices.size()), lod.error};
                indices.insert(indices.end(), lod.indices.begin(), lod.indices.end());
            }
        }
        // The element buffer binding is stored in the bound vertex array, so the array is bound
        // first; the same holds for the shadow pair below.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, Bytes(indices), indices.data(), GL_STATIC_DRAW);
        // The levels are in the GL buffer by now; the proxy is made from the full triangles alone.
        indices.resize(fullCount);

        // Packed like the full triangles, one run per sub-mesh. A run may be empty, which
        // DrawShadowCaster checks for.
        std::vector<GLuint> proxy;
        gpu.shadowFirsts.clear();
        gpu.shadowCounts.clear();
        for (std::size_t i = 0; i < gpu.counts.size(); ++i) {
            const std::span<const GLuint> subMesh(indices.data() + gpu.firsts[i], static_cast<std::size_t>(gpu.counts[i]));
            const std::vector<std::uint32_t> coarse = ShadowProxyIndices(mesh._vertices, subMesh);
            gpu.shadowFirsts.push_back(static_cast<GLsizei>(proxy.size()));
            gpu.shadowCounts.push_back(static_cast<GLsizei>(coarse.size()));
            proxy.insert(proxy.end(), coarse.begin(), coarse.end());
        }
        glBindVertexArray(gpu.shadowVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.shadowEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, Bytes(proxy), proxy.data(), GL_STATIC_DRAW);
    }

};

namespace {

// Returns the GL texture, sending the pixels first when it is new or its updateCount has moved on.
// An upload leaves it bound to the active unit. Draw's record still holds afterwards: either this
// id was the recorded one, or Draw binds and records it next.
GLuint TextureFor(Texture2D& texture) {
    Device& d = D();
    GpuTexture& gpu = d.textures[texture.GetInstanceID()];
    if (gpu.id && gpu.updateCount == texture.updateCount()) return gpu.id;
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    UploadTexturePixels(texture);
    // Must follow the pixels, as the smaller levels are computed from them. The minifying filter
    // below reads those levels, and a texture that lacks them is incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gpu.updateCount = texture.updateCount();
    return gpu.id;
}

// The inverse transpose of the upper 3x3, column-major for glUniformMatrix3fv.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    // Under a scale of (2, 1, 1) a normal's x is halved, which keeps it at right angles to the
    // stretched surface. Lengths change on the way, so the fragment shader normalises.
    const Matrix4x4 m = model.inverse().transpose();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = m(row, col);
}

void SetVector4(GLint location, Vector4 v) { glUniform4f(location, v.x, v.y, v.z, v.w); }

// NaN equals nothing, itself included, so the NaNs in a new MaterialValues make the first value go
// out.
bool Same(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Uniform values belong to a program, so `cached` must come from the program in use. Updating one
// without the other would leave a wrong value on screen.
void SetIfChanged(GLint location, Vector4 value, Vector4& cached) {
    if (Same(value, cached)) return;
    cached = value;
    SetVector4(location, value);
}

void SetIfChanged(GLint location, float value, float& cached) {
    if (value == cached) return;
    cached = value;
    glUniform1f(location, value);
}

// A block's value wins over the material's (a block's absent texture too).
template <class T>
const T* Lookup(const std::map<int, T>& block, const std::map<int, T>& material, int id) {
    if (auto it = block.find(id); it != block.end()) return &it->second;
    if (auto it = material.find(id); it != material.end()) return &it->second;
    return nullptr;
}

// Clockwise fronts; a mirroring matrix turns them anticlockwise.
GLenum FrontFaceFor(const Matrix4x4& matrix) { return matrix.determinant() < 0.0f ? GL_CCW : GL_CW; }

// The largest factor by which the matrix stretches a length.
float LargestScale(const Matrix4x4& m) {
    // Each column is where the matrix sends one unit axis, so a scale of (1, 3, 2) gives 3, with
    // or without a rotation after it.
    float largest = 0.0f;
    for (int col = 0; col < 3; ++col)
        largest = std::max(largest, std::sqrt(m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col)));
    return largest;
}

// The coarser level stands in where its error spans under this many pixels.
constexpr float kLodPixels = 1.0f;

// Draws the sub-mesh at its coarsest level that strays from the full one by
// under kLodPixels; returns the triangles drawn.
int DrawSubMesh(const GpuMesh& gpu, int subMesh, const Matrix4x4& matrix, float pixelsPerUnit) {
    const std::size_t i = static_cast<std::size_t>(subMesh);
    GLsizei first = gpu.firsts[i], count = gpu.counts[i];
    if (pixelsPerUnit > 0.0f && i < gpu.lods.size()) {
        // The loop does not stop at the first match: levels run from fine to coarse, and the last
        // one that passes wins. With a scale of 2 and 50 pixels per unit this is 100, so errors of
        // 0.004 and 0.02 span 0.4 and 2 pixels and the first level is drawn. With pixelsPerUnit at
        // 0 or below, the full triangles are drawn.
        const float pixelsPerMeshUnit = LargestScale(matrix) * pixelsPerUnit;
        for (const GpuMesh::Lod& lod : gpu.lods[i])
            if (lod.count > 0 && lod.error * pixelsPerMeshUnit < kLodPixels) {
                first = lod.first;
                count = lod.count;
            }
    }
    // With an element buffer bound, the pointer argument is a byte offset into it, hence the
    // multiplication.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(GLuint)));
    return count / 3;
}

// The mesh's upload, made or renewed when the mesh changed; nullptr when the
// sub-mesh has nothing to draw.
const GpuMesh* Uploaded(const Mesh& mesh, int subMesh) {
    // An unknown mesh gets an empty entry, whose vao of 0 leads to its first upload. A sub-mesh
    // index out of range gives nullptr, like an empty sub-mesh. The pointer holds until EndFrame
    // drops the mesh or ReleaseAll runs.
    Device& d = D();
    GpuMesh& gpu = d.meshes[mesh.GetInstanceID()];
    if (!gpu.vao || gpu.version != mesh.version()) {
        MeshUploader::Upload(mesh, gpu);
        d.bound.vao = 0;   // the upload bound vertex arrays of its own
    }
    if (subMesh < 0 || subMesh >= static_cast<int>(gpu.counts.size())) return nullptr;
    return gpu.counts[static_cast<std::size_t>(subMesh)] == 0 ? nullptr : &gpu;
}

}  // namespace

// Comes first in a frame. It stores the size that later calls restore the viewport to, and marks
// the last frame's shadow map as stale, so cameras go without shadows until EndShadowMap runs
// again. After false nothing should be drawn.
bool GlDevice::BeginFrame(int drawableWidth, int drawableHeight) {
    Device& d = D();
    if (d.failed) return false;
    // The plainest program stands for all: if it cannot be built, nothing can.
    if (!ProgramFor(kLit)) {
        d.failed = true;
        return false;
    }
    d.drawableWidth = drawableWidth;
    d.drawableHeight = drawableHeight;
    d.shadow.ready = false;
    return true;
}

// Builds the target on first use, then sets up the depth-only pass. `region` is the part of the
// map in use, in fractions from 0 to 1. After false the caller must leave out DrawShadowCaster and
// EndShadowMap, as the latter would mark a map that does not exist as ready.
bool GlDevice::BeginShadowMap(const Matrix4x4& lightViewProjection, Rect region, float fadeStart, float fadeEnd) {
    Device& d = D();
    ShadowTarget& t = d.shadow;
    t.ready = false;
    if (t.failed) return false;
    if (!t.program && !BuildShadowTarget(t)) {
        // In this order: the deletion resets the whole struct, `failed` included.
        DeleteShadowTarget(t);
        t.failed = true;
        return false;
    }
    // Clip space [-1, 1] to texture space [0, 1].
    const Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    // Read from the right: the light's matrix, then the halving, then the shift. A clip coordinate
    // of -1 becomes -0.5 and then 0; 1 becomes 0.5 and then 1.
    t.matrix = bias * lightViewProjection;
    t.fadeStart = fadeStart;
    t.fadeEnd = fadeEnd;
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // Only the region is cleared and drawn (with the filter's reach round
    // it): the texels outside keep an older frame's depths, which nothing
    // reads.
    const float size = static_cast<float>(kShadowMapSize);
    // Rounded outwards with two texels to spare, then kept on the map. A region from 0.25 to 0.5
    // runs from 512 - 2 = 510 to 1024 + 2 = 1026.
    const GLint x0 = std::clamp(static_cast<GLint>(std::floor(region.xMin() * size)) - 2, 0, kShadowMapSize);
    const GLint y0 = std::clamp(static_cast<GLint>(std::floor(region.yMin() * size)) - 2, 0, kShadowMapSize);
    const GLint x1 = std::clamp(static_cast<GLint>(std::ceil(region.xMax() * size)) + 2, 0, kShadowMapSize);
    const GLint y1 = std::clamp(static_cast<GLint>(std::ceil(region.yMax() * size)) + 2, 0, kShadowMapSize);
    glEnable(GL_SCISSOR_TEST);
    // A negative size would be a GL error, so an inverted region becomes an empty one.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    // glClear obeys the depth mask and the scissor, so both are set before it.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Only faces towards the sun: a closed caster's nearest surface is one
    // of them anyway, and the others would cost their set-up for nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Unknown at the start of the pass, so the first caster sets the winding whatever the cameras
    // left.
    d.shadowFrontFace = 0;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, more so on steep faces, so that a lit surface
    // does not shade itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(t.program);
    // The rasteriser needs clip space, so this is the plain matrix; the shifted one in t.matrix
    // serves the lookup in the fragment shader.
    glUniformMatrix4fv(t.lightViewProjection, 1, GL_FALSE, lightViewProjection.data());
    return true;
}

// Valid between BeginShadowMap and EndShadowMap, since it relies on the shadow program being in
// use. It binds its vertex array without a record of it, because Uploaded may have bound others.
void GlDevice::DrawShadowCaster(const Mesh& mesh, int subMesh, const Matrix4x4& matrix) {
    const GpuMesh* gpu = Uploaded(mesh, subMesh);
    if (!gpu) return;
    Device& d = D();
    glUniformMatrix4fv(d.shadow.model, 1, GL_FALSE, matrix.data());
    if (const GLenum front = FrontFaceFor(matrix); front != d.shadowFrontFace) {
        d.shadowFrontFace = front;
        glFrontFace(front);
    }
    const std::size_t i = static_cast<std::size_t>(subMesh);
    // The proxy can be empty although the sub-mesh has triangles; it then casts no shadow.
    if (i >= gpu->shadowCounts.size() || gpu->shadowCounts[i] == 0) return;
    glBindVertexArray(gpu->shadowVao);
    glDrawElements(GL_TRIANGLES, gpu->shadowCounts[i], GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(gpu->shadowFirsts[i]) * sizeof(GLuint)));
}

// Gives drawing back to the window. The map counts as ready only from here on, so a camera begun
// earlier is drawn without shadows.
void GlDevice::EndShadowMap() {
    Device& d = D();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, d.drawableWidth, d.drawableHeight);
    d.shadow.ready = true;
}

// The scissor and the depth mask limit glClear, so a camera's rectangle or a blended draw's mask
// left from before would keep parts of the window from being cleared.
void GlDevice::ClearWindow(Color colour) {
    const Device& d = D();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.drawableWidth, d.drawableHeight);
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Clears the camera's rectangle as its flags ask, stores its values and works out the feature bits
// its draws share. No program is touched yet: each takes the values on its first Draw for this
// camera.
void GlDevice::BeginCamera(const Camera& camera, Rect pixels, const SceneLighting& lighting) {
    Device& d = D();
    // Adding a half before the cut rounds to the nearest pixel: 100.6 becomes 101. A width or
    // height that rounds to 0 is raised to 1.
    const GLint x = static_cast<GLint>(pixels.x + 0.5f);
    const GLint y = static_cast<GLint>(pixels.y + 0.5f);
    const GLsizei w = std::max(1, static_cast<GLsizei>(pixels.width + 0.5f));
    const GLsizei h = std::max(1, static_cast<GLsizei>(pixels.height + 0.5f));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // The viewport does not limit glClear; the scissor does, and so keeps the other cameras'
    // pixels.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color bg = camera.backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.clearFlags()) {
        // Clears to the background colour, just as SolidColor does.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
        // Keeps the colours already there, so this camera draws over the ones before it.
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    CameraValues& c = d.camera;
    // After the highest value the serial goes on at 1, since 0 marks a program that has had no
    // camera.
    c.serial = c.serial + 1 == 0 ? 1 : c.serial + 1;
    c.viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    c.eye = camera.transform().position();
    c.lighting = lighting;
    // Takes a map finished in this frame and a strength above zero; otherwise the shadow code is
    // left out of the programs.
    const bool shadowed = d.shadow.ready && lighting.sunShadowStrength > 0.0f;
    // Lights beyond the limit are dropped from the end of the list. The limit also sizes the
    // arrays in SetCameraValues.
    const unsigned points = static_cast<unsigned>(std::min(static_cast<int>(lighting.points.size()), Light::kMaxPointLights));
    c.features = (shadowed ? kShadows : 0u) | (shadowed && lighting.sunSoftShadows ? kSoftShadows : 0u) |
                 (lighting.fog ? kFog : 0u) | (lighting.ambientMode != 0 ? kTrilight : 0u) | (points << kPointLightShift);
    // The mask was just switched on, and the shadow pass may have changed program, winding and
    // vertex array. Forgetting the record makes the first Draw set them all.
    d.bound = Bindings();
    glActiveTexture(GL_TEXTURE1);
    // The map stays on unit 1 for the whole camera. Draw binds on unit 0, hence the switch back
    // below.
    glBindTexture(GL_TEXTURE_2D, shadowed ? d.shadow.depth : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

namespace {

void SetColor3(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// The camera's matrices and lights, into a program that has not had them yet.
void SetCameraValues(Program& p, const CameraValues& c, const ShadowTarget& shadow) {
    const Uniforms& u = p.u;
    const SceneLighting& lighting = c.lighting;
    // The program must already be in use, which Draw sees to before the call.
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, c.viewProjection.data());
    glUniform3f(u.eye, c.eye.x, c.eye.y, c.eye.z);
    // Lit variants all use the sun's colour and unlit ones have none, so its location tells them
    // apart. Of the ambient values below, a program has either the flat one or the three of the
    // blend; the rest sit at -1 and are ignored.
    if (u.sunColor >= 0) {   // lit
        SetColor3(u.ambient, lighting.ambient);
        SetColor3(u.ambientSky, lighting.ambientSky);
        SetColor3(u.ambientEquator, lighting.ambientEquator);
        SetColor3(u.ambientGround, lighting.ambientGround);
        glUniform3f(u.towardsSun, lighting.towardsSun.x, lighting.towardsSun.y, lighting.towardsSun.z);
        SetColor3(u.sunColor, lighting.sunColor);
    }
    // The count comes from the camera, so it can be above zero for an unlit program too; the
    // location test skips that one.
    if (const int points = static_cast<int>(c.features >> kPointLightShift); points > 0 && u.pointPosition >= 0) {
        // Three floats per light, as glUniform3fv expects: the light at index 2 fills elements 6
        // to 8.
        float positions[3 * Light::kMaxPointLights] = {}, colours[3 * Light::kMaxPointLights] = {};
        float ranges[Light::kMaxPointLights] = {};
        for (int i = 0; i < points; ++i) {
            const SceneLighting::Point& l = lighting.points[static_cast<std::size_t>(i)];
            positions[3 * i] = l.position.x;
            positions[3 * i + 1] = l.position.y;
            positions[3 * i + 2] = l.position.z;
            colours[3 * i] = l.color.r;
            colours[3 * i + 1] = l.color.g;
            colours[3 * i + 2] = l.color.b;
            ranges[i] = l.range;
        }
        glUniform3fv(u.pointPosition, points, positions);
        glUniform3fv(u.pointColor, points, colours);
        glUniform1fv(u.pointRange, points, ranges);
    }
    if (u.shadowMatrix >= 0) {
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadow.matrix.data());
        glUniform1f(u.shadowStrength, lighting.sunShadowStrength);
        glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(kShadowMapSize));
        // The shader computes distance * scale + offset, clamped to 0 and 1. A fade from 40 to 50
        // gives 0.1 and -4, so at 45 the shadow has half its strength. The lower limit avoids a
        // division by zero when both ends are equal.
        const float scale = 1.0f / std::max(shadow.fadeEnd - shadow.fadeStart, 1e-3f);
        glUniform2f(u.shadowFade, scale, -shadow.fadeStart * scale);
    }
    if (u.fogColor >= 0) {
        SetColor3(u.fogColor, lighting.fogColor);
        // Without a span the fog is full from its start on: a steep ramp.
        const float span = lighting.fogEnd - lighting.fogStart;
        // The same form as the shadow fade: fog from 20 to 120 gives 0.01 and -0.2, so at a
        // distance of 70 half the colour is fog.
        const float scale = span > 0.0f ? 1.0f / span : 1e20f;
        glUniform2f(u.fog, scale, span > 0.0f ? -lighting.fogStart * scale : 1.0f - lighting.fogStart * scale);
    }
    // Spares the program's further draws this work until the next BeginCamera raises the serial.
    p.camera = c.serial;
}

}  // namespace

// Returns the number of triangles drawn, 0 when the sub-mesh is empty or out of range or its
// program does not build. BeginCamera must have run. The upload comes first, since the feature
// bits need its `colored` and the level choice its counts.
int GlDevice::Draw(const Mesh& mesh, int subMesh, const Matrix4x4& matrix, const Material& material,
                   const MaterialPropertyBlock& properties, float pixelsPerUnit) {
    const GpuMesh* gpu = Uploaded(mesh, subMesh);
    if (!gpu) return 0;
    Device& d = D();
    const ShaderPropertySet& block = properties.values();
    const ShaderPropertySet& own = material.values();
    auto vector = [&](int id, Vector4 fallback) {
        const Vector4* v = Lookup(block.vectors, own.vectors, id);
        return v ? *v : fallback;
    };
    // A NaN or infinite value falls back too, so it reaches neither the shader nor the cached
    // values.
    auto scalar = [&](int id, float fallback) {
        const float* v = Lookup(block.floats, own.floats, id);
        return !v || !std::isfinite(*v) ? fallback : *v;
    };
    // No slot and a slot that yields no texture end alike: the untextured program is used.
    const Ref<Texture2D>* slot = Lookup(block.textures, own.textures, kMainTexId);
    Texture2D* texture = slot ? slot->Get() : nullptr;
    const bool lit = !material.isUnlit();
    // A value of zero leaves the whole term out of the program, which saves its cost for each
    // pixel.
    const float specular = scalar(kSpecularId, 0.0f), rim = scalar(kRimId, 0.0f);
    // Unlit surfaces take only the fog from the camera.
    const unsigned features =
        (lit ? (d.camera.features | kLit | (specular != 0.0f ? kSpecular : 0u) | (rim != 0.0f ? kRim : 0u))
             : (d.camera.features & kFog)) |
        (texture ? kTextured : 0u) | (gpu->colored ? kVertexColors : 0u);
    // An unlit, textured mesh without vertex colours in a foggy camera gets 16 + 2 = 18, whatever
    // shadows and lights the camera has.
    Program* program = ProgramFor(features);
    if (!program) return 0;
    Bindings& bound = d.bound;
    // Must come before any uniform is set, because glUniform writes to the program in use.
    if (program->id != bound.program) {
        bound.program = program->id;
        glUseProgram(program->id);
    }
    if (program->camera != d.camera.serial) SetCameraValues(*program, d.camera, d.shadow);

    const Uniforms& u = program->u;
    MaterialValues& values = program->values;
    glUniformMatrix4fv(u.model, 1, GL_FALSE, matrix.data());
    float normal[9];
    NormalMatrix(matrix, normal);
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
    SetIfChanged(u.color, vector(kColorId, Vector4::one()), values.color);
    SetIfChanged(u.mainTexSt, vector(kMainTexStId, Vector4(1.0f, 1.0f, 0.0f, 0.0f)), values.st);
    if (texture) {
        const GLuint id = TextureFor(*texture);
        if (id != bound.texture) {
            bound.texture = id;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, id);
        }
    }
    if (features & kSpecular) {
        SetIfChanged(u.specular, specular, values.specular);
        // Maps glossiness from 0..1 to an exponent from 8 to 96; the default of 0.5 gives 8 + 44 =
        // 52.
        SetIfChanged(u.specularPower, 8.0f + 88.0f * std::clamp(scalar(kGlossinessId, 0.5f), 0.0f, 1.0f),
                     values.specularPower);
    }
    if (features & kRim) SetIfChanged(u.rim, rim, values.rim);

    // Blended surfaces are tested against the depth but do not write it, so they cannot hide what
    // is drawn behind them later. Nothing here sorts them: the order of the calls decides how they
    // layer.
    const int blended = material.renderQueue() > Material::kLastOpaqueQueue ? 1 : 0;
    if (blended != bound.blended) {
        bound.blended = blended;
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }
    if (const GLenum front = FrontFaceFor(matrix); front != bound.frontFace) {
        bound.frontFace = front;
        glFrontFace(front);
    }
    if (gpu->vao != bound.vao) {
        bound.vao = gpu->vao;
        glBindVertexArray(gpu->vao);
    }
    return DrawSubMesh(*gpu, subMesh, matrix, pixelsPerUnit);
}

// Makes the next Draw set program, vertex array, texture, blending and winding again. It does not
// bring back the viewport, scissor, depth test or the shadow map on unit 1, so whoever changed
// those must restore them.
void GlDevice::ResumeDraws() { D().bound = Bindings(); }

// Unbinds what the draws used and puts the states they changed back, then frees the uploads of
// objects that are gone. The record of bindings is left as it was, so BeginCamera must run before
// the next Draw.
void GlDevice::EndFrame() {
    Device& d = D();
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glViewport(0, 0, d.drawableWidth, d.drawableHeight);
    // An ID that no longer leads to a mesh means the mesh is gone. Erasing ends the iterator, so
    // the loop goes on from the one erase returns.
    for (auto it = d.meshes.begin(); it != d.meshes.end();) {
        if (Ref<Mesh>::FromInstanceID(it->first)) {
            ++it;
            continue;
        }
        DeleteMesh(it->second);
        it = d.meshes.erase(it);
    }
    for (auto it = d.textures.begin(); it != d.textures.end();) {
        if (Ref<Texture2D>::FromInstanceID(it->first)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = d.textures.erase(it);
    }
}

// Frees each GL object held here, so the context must still be current.
void GlDevice::ReleaseAll() {
    Device& d = D();
    for (auto& [id, mesh] : d.meshes) DeleteMesh(mesh);
    for (auto& [id, texture] : d.textures)
        if (texture.id) glDeleteTextures(1, &texture.id);
    for (auto& [features, program] : d.programs)
        if (program.id) glDeleteProgram(program.id);
    DeleteShadowTarget(d.shadow);
    // Also clears the failure flags, so the next BeginFrame builds from scratch. The camera serial
    // starts over, which cannot clash, as the programs that held old serials are gone with it.
    d = Device();
}

}  // namespace kiln::detail
