#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"

#include <vector>

namespace kiln {
class Camera;
class Material;
class Texture2D;
}  // namespace kiln

namespace kiln::detail {

/// The sky one camera drew, with the material values it read (see
/// RenderSettings::skybox for their names and defaults).
struct SkyDraw {
    Ref<Camera> camera;
    Ref<Material> material;
    Ref<Texture2D> panorama;     // absent: the gradient
    float rotationDegrees = 0.0f;
    Color top, horizon, bottom, tint;
    float exponent = 1.0f;
    float exposure = 1.0f;
};

/// The scene's sky, behind everything else. The frame renderer calls Draw
/// once per camera, in camera order, after the camera's opaque queues and
/// before its blended ones; with `drawing` true the window's context is
/// current, between GlDevice::BeginCamera and the camera's canvases; with
/// `drawing` false (headless, or no window) nothing may touch GL.
///
/// Only cameras clearing to the sky (CameraClearFlags::Skybox) draw it, and
/// only while RenderSettings::skybox holds a material; otherwise the
/// camera's background colour stands. Each sky drawn (or that would be drawn
/// headless) is recorded. Drawing fills the camera's viewport at the far
/// plane, where the depth test passes (what the camera's meshes drew stays),
/// without depth write, and puts back the program, culling, depth test,
/// depth function and depth write it found (vertex array and 2D texture
/// left unbound).
class SkyPass final {
public:
    SkyPass() = delete;

    static void Draw(Camera& camera, Rect drawablePixels, bool drawing);

    /// What `camera` would draw now; false when it draws no sky.
    static bool Describe(Camera& camera, SkyDraw& outSky);
    /// The skies of the current frame's Draw calls, in camera order; empty
    /// when none was drawn this frame.
    static const std::vector<SkyDraw>& LastFrameSkies();
};

}  // namespace kiln::detail
