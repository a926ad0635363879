#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <functional>
#include <vector>

namespace kiln::detail {

/// One world-space line of Debug::DrawLine.
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    bool depthTest = true;
};

/// The steps of the render phase's start that other modules follow.
enum class RenderPhaseStep { BeforeGizmos, AfterGizmos };

/// The lines of Debug::DrawLine, kept by the runtime so that code below the
/// renderer can draw them, and the start of the render phase with its gizmo
/// pass; the renderer's debug pass reads the lines and follows the steps.
/// Main thread only.
///
/// Lifetime of a line added at game time t0 with duration d (seconds of game
/// time; Time::time at the call, so the fixed-step clock inside FixedUpdate):
/// the first render phase after the call draws it, and so does every later
/// one that starts before t0 + d. A line of duration 0 (or less) is drawn by
/// exactly one render phase: lines added before rendering (FixedUpdate,
/// Update, LateUpdate, routines, OnDrawGizmos) in this frame's, lines added
/// later (OnGUI, end of frame) in the next frame's. Several fixed steps in
/// one frame all draw in that frame; a frame without a fixed step draws no
/// line of FixedUpdate. With the time scale at 0 a line with a duration
/// stays until time runs again.
class DebugLines final {
public:
    DebugLines() = delete;

    static void Add(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);

    /// The render phase's start; the frame loop calls it once per frame,
    /// before the cameras draw:
    /// 1. the BeforeGizmos listeners;
    /// 2. OnDrawGizmos of every started, active and enabled behaviour in
    ///    creation order (InGizmoPass is true meanwhile);
    /// 3. lines whose time is over are dropped and the rest become FrameLines;
    /// 4. the AfterGizmos listeners.
    static void BeginRenderPhase();

    /// What the cameras of the current (or last) render phase draw. Valid
    /// until the next BeginRenderPhase.
    static const std::vector<DebugLine>& FrameLines();

    /// True only inside the OnDrawGizmos calls of BeginRenderPhase.
    static bool InGizmoPass();
    /// Whether BeginRenderPhase calls OnDrawGizmos at all (step 2); on by
    /// default. Kept for the whole run, across test worlds.
    static void SetGizmosEnabled(bool enabled);
    static bool GizmosEnabled();

    /// For modules above the runtime; listeners stay for the whole run, in
    /// the order added. Register while statics start.
    static void AddRenderPhaseListener(std::function<void(RenderPhaseStep)> listener);
};

}  // namespace kiln::detail
