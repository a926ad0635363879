#pragma once

#include "engine/core/math/Rect.h"

namespace kiln {
class Camera;
}  // namespace kiln

namespace kiln::detail {

/// Particle systems seen by the camera, drawn after the scene's meshes.
/// The frame renderer calls Draw once per camera, in camera order; with
/// `drawing` true the window's context is current, between
/// GlDevice::BeginCamera and the camera's canvases; with `drawing` false
/// (headless, or no window) nothing may touch GL.
class ParticlePass final {
public:
    ParticlePass() = delete;

    static void Draw(Camera& camera, Rect drawablePixels, bool drawing);
};

}  // namespace kiln::detail
