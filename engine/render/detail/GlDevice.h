#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {
class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
}  // namespace kiln

namespace kiln::detail {

/// The lights one frame is drawn with, gathered once.
struct SceneLighting {
    Vector3 towardsSun = Vector3::zero();   // unit, towards the directional light; zero without one
    Color sunColor = Color::black();        // colour times intensity
    Color ambient = Color::black();
    struct Point {
        Vector3 position;
        Color color;                        // colour times intensity
        float range = 0.0f;
    };
    std::vector<Point> points;              // at most Light::kMaxPointLights
    int ambientMode = 0;                    // RenderSettings::AmbientMode
    Color ambientSky, ambientEquator, ambientGround;
    bool fog = false;
    Color fogColor;
    float fogStart = 0.0f, fogEnd = 0.0f;
    float sunShadowStrength = 0.0f;         // 0: the sun casts no shadows
    bool sunSoftShadows = false;
};

/// The OpenGL side of the frame renderer: one shader, meshes and textures
/// uploaded on first use and again when they change, kept by instance id
/// and dropped once their asset is destroyed. Only the frame renderer and
/// the window call it, with the window's context current.
class GlDevice final {
public:
    GlDevice() = delete;

    /// Readies the shader; false when GL cannot draw (after one error).
    static bool BeginFrame(int drawableWidth, int drawableHeight);
    static void ClearWindow(Color colour);
    /// Viewport, scissor and clearing of the camera's part of the window,
    /// and the matrices and lights for the draws that follow.
    /// Sun shadows, before a camera's pass: BeginShadowMap (false when GL
    /// cannot draw them, after one error), DrawShadowCaster for each caster,
    /// EndShadowMap. The next BeginCamera then shadows with this map, faded
    /// out from fadeStart to fadeEnd metres from the eye; without a map
    /// drawn this frame nothing is shadowed. Only `region` of the map (in
    /// its [0, 1] square, where the camera's shadowed surfaces fall) is
    /// cleared and drawn; the rest holds stale depths.
    static bool BeginShadowMap(const Matrix4x4& lightViewProjection, Rect region, float fadeStart, float fadeEnd);
    static void DrawShadowCaster(const Mesh& mesh, int subMesh, const Matrix4x4& matrix);
    static void EndShadowMap();
    static void BeginCamera(const Camera& camera, Rect drawablePixels, const SceneLighting& lighting);
    /// One sub-mesh with the camera's lights. Draws set only the GL state
    /// that differs from the draw before; a pass that changed GL state in
    /// between (bindings, blending, depth writes, front faces, the program)
    /// calls ResumeDraws before the next draw.
    /// `pixelsPerUnit`: how many pixels a unit of the world spans where the
    /// mesh comes nearest the camera; a dense mesh that covers few pixels is
    /// drawn with a coarser level that differs from it by under a pixel
    /// (0: always in full). Returns the triangles drawn.
    static int Draw(const Mesh& mesh, int subMesh, const Matrix4x4& matrix, const Material& material,
                    const MaterialPropertyBlock& properties, float pixelsPerUnit = 0.0f);
    static void ResumeDraws();
    /// Restores the state FrameRenderer documents and drops uploads of
    /// destroyed assets.
    static void EndFrame();
    /// Deletes every GL object; the window calls it before its context goes.
    static void ReleaseAll();
};

}  // namespace kiln::detail
