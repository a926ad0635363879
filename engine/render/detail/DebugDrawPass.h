#pragma once

#include "engine/core/math/Rect.h"

namespace kiln {
class Camera;
}  // namespace kiln

namespace kiln::detail {

/// Debug lines, gizmos and immediate-mode shapes, drawn over the scene.
/// The frame renderer calls Draw once per camera, in camera order; with
/// `drawing` true the window's context is current, between
/// GlDevice::BeginCamera and the camera's canvases; with `drawing` false
/// (headless, or no window) nothing may touch GL.
class DebugDrawPass final {
public:
    DebugDrawPass() = delete;

    static void Draw(Camera& camera, Rect drawablePixels, bool drawing);
};

}  // namespace kiln::detail
