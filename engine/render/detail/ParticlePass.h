#pragma once

#include "engine/render/ParticleSystem.h"

#include "engine/core/math/Rect.h"

#include <vector>

namespace kiln {
class Camera;
}  // namespace kiln

namespace kiln::detail {

/// Particle systems seen by the camera, drawn after the scene's meshes.
/// The frame renderer calls Draw once per camera, in camera order; with
/// `drawing` true the window's context is current, between
/// GlDevice::BeginCamera and the camera's canvases; with `drawing` false
/// (headless, or no window) nothing may touch GL.
///
/// Either way the camera's billboards are appended to the frame's record
/// (the first Draw of a frame starts it afresh). Drawing changes the
/// program, vertex array, texture binding, blending, culling and depth
/// state, and puts back the program, culling, blending, depth test and
/// depth write it found (vertex array and 2D texture left unbound), so the
/// mesh draws of the next camera and the canvases that follow see what
/// GlDevice::BeginCamera left.
class ParticlePass final {
public:
    ParticlePass() = delete;

    static void Draw(Camera& camera, Rect drawablePixels, bool drawing);

    /// The billboards `camera` draws now, farthest first (what Draw records).
    static std::vector<ParticleSystem::Billboard> Collect(Camera& camera);
    /// The record of the current frame's Draw calls; empty when no camera
    /// drew this frame.
    static const std::vector<ParticleSystem::Billboard>& LastFrameBillboards();
};

}  // namespace kiln::detail
