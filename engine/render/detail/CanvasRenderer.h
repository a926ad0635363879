#pragma once

#include "engine/core/math/Rect.h"

#include <vector>

namespace kiln {
class Camera;
class Canvas;
}  // namespace kiln

namespace kiln::detail {

/// The OpenGL side of canvas drawing: draws the quads of CanvasGeometry
/// with one unlit, alpha-blended shader (colour x sprite texture; text as a
/// smoothed threshold of its font's distance-field atlas), each mask's
/// clip as a scissor rectangle. Only the frame renderer calls it, with the
/// window's context current, between GlDevice::BeginFrame and EndFrame.
/// Its GL objects belong to the window they were made in and are forgotten
/// (they died with its context) once another window's context is current.
class CanvasRenderer final {
public:
    CanvasRenderer() = delete;

    /// The sorting canvases seen through `camera`, bottom first: the
    /// ScreenSpaceCamera canvases of that camera and the world-space canvases
    /// on a layer it draws, by sortingOrder, then farthest first, then the
    /// canvas enabled earlier first.
    static std::vector<Canvas*> CanvasesThroughCamera(const Camera& camera);
    /// The overlay sorting canvases, bottom first: by sortingOrder, then the
    /// canvas enabled earlier first.
    static std::vector<Canvas*> OverlayCanvases();

    /// Draws CanvasesThroughCamera into the camera's part of the window,
    /// depth-tested against the scene without writing depth.
    static void DrawThroughCamera(const Camera& camera, Rect drawablePixels);
    /// Draws OverlayCanvases over the whole window, in screen units.
    static void DrawOverlays(int drawableWidth, int drawableHeight);
};

}  // namespace kiln::detail
