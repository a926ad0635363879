#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <string>
#include <vector>

namespace kiln {

class Camera;
class Material;
class Mesh;
class Renderer;

/// One mesh drawn by one camera in a frame.
struct DrawCall {
    Ref<Camera> camera;               // the camera that drew it
    Ref<Mesh> mesh;
    int subMesh = 0;
    Matrix4x4 matrix;                 // object to world
    Ref<Material> material;
    int layer = 0;
    Ref<Renderer> renderer;           // absent for a Graphics::DrawMesh call
    MaterialPropertyBlock properties; // the overrides drawn with; empty for none
    int triangles = 0;                // drawn: fewer where a coarser level of a dense mesh stood in far away; 0 headless
};

/// Draws each frame, in the frame loop's render phase:
///
/// 1. The cameras that are enabled on active objects, in depth order (a
///    larger depth draws later, on top; equal depths in enabling order),
///    each into its own part of the window: it clears per its clear flags
///    (Skybox and SolidColor clear colour and depth to the background
///    colour, Depth only depth, Nothing nothing), then draws.
/// 2. A camera draws every renderer that Renderer says it draws and every
///    Graphics::DrawMesh call queued for it, culled by layer mask and view;
///    ordered by material render queue (lower first), within a queue
///    renderers in creation order then DrawMesh calls in call order, except
///    that queues above Material::kLastOpaqueQueue draw farthest first.
///    A Skybox camera's sky fills what the opaque queues left uncovered,
///    before the blended queues. With the sun's shadows on, the opaque lit
///    renderers whose shadows can reach the first part of the view (see
///    QualitySettings::shadowDistance) draw into the shadow map first.
///    A dense mesh (over 256 triangles) that covers few pixels draws at a
///    coarser level of detail made from it, over its own vertices, that
///    strays from it by under a pixel (DrawCall::triangles counts what was
///    drawn).
/// 3. After a camera's meshes, the canvases seen through it
///    (ScreenSpaceCamera canvases of that camera, world-space canvases on a
///    layer it draws), depth-tested against its meshes; after every camera,
///    the overlay canvases in screen units on top (see
///    detail::CanvasGeometry for what a canvas turns into).
/// 4. With no camera the window is cleared to black (overlays still draw).
///
/// The program shows the frame (Window::Present) after the whole frame has
/// run, so the GUI phase can draw over the scene. The pass leaves GL with no
/// program or vertex array bound and depth test, culling, blending and
/// scissor off.
///
/// Headless (no window open) nothing is drawn and everything else is the
/// same: the list of what would have been drawn is recorded either way,
/// unless the program turns the headless record off (SetHeadlessRecord):
/// then a headless render phase does no work at all (no culling, no
/// skinning), and LastFrameDrawCalls stays empty. Main thread only.
class FrameRenderer final {
public:
    FrameRenderer() = delete;

    /// What the last render phase drew (or would have drawn), in drawing
    /// order. Empty before the first frame. Valid until the next render
    /// phase; the handles in it may turn absent meanwhile.
    static const std::vector<DrawCall>& LastFrameDrawCalls();

    /// On by default (tests read the record); a headless program run that
    /// nobody looks at turns it off. Kept for the whole run.
    static void SetHeadlessRecord(bool record);
    /// Whether a render phase draws or records anything: a window is open or
    /// the headless record is on. When false, what only drawing reads (canvas
    /// layout nobody hit-tests, for one) may be skipped.
    static bool rendersAnything();

    /// The render phase's work; the frame loop runs it.
    static void RenderFrame();

    /// Writes the back buffer (what the frame drawn so far shows, before
    /// Window::Present) as an RGB PNG of the drawable size. False, with
    /// nothing written, when no window is open; false with an error logged
    /// when the file cannot be written.
    static bool SaveScreenshot(const std::string& path);
};

}  // namespace kiln
