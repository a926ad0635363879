#pragma once

#include <cstdint>

namespace kiln {

/// The engine clock, in seconds. Game time follows the time scale; unscaled
/// and real time do not. Inside FixedUpdate (and physics callbacks) `time`
/// and `deltaTime` read the fixed-step clock, as physics code expects. The
/// clock is advanced only by the frame loop (the wall in the program, the test
/// in a test world).
namespace Time {
float time();                    // game time at the start of this frame (fixed time inside a step)
double timeAsDouble();
float deltaTime();               // scaled frame time (fixedDeltaTime inside a step)
float unscaledTime();
float unscaledDeltaTime();
float realtimeSinceStartup();    // > 0 from the first frame on
double realtimeSinceStartupAsDouble();
float fixedTime();
float fixedDeltaTime();          // 0.02 unless ProjectSettings says otherwise
void SetFixedDeltaTime(float seconds);   // values <= 0 and non-finite ones are refused
float fixedUnscaledDeltaTime();
float timeScale();
/// 0 freezes game time, physics and timed waits; negative values are refused.
void SetTimeScale(float scale);
float maximumDeltaTime();        // cap on one frame's scaled time fed to physics (1/3 s)
void SetMaximumDeltaTime(float seconds);
std::int64_t frameCount();
bool inFixedTimeStep();
}  // namespace Time

namespace detail {
/// The frame loop's side of the clock.
struct Clock {
    static void Reset();
    static void BeginFrame(double realDeltaSeconds);
    /// Hard cap on the fixed steps of one frame, whatever the settings.
    static constexpr int kMaxFixedStepsPerFrame = 4096;
    /// True while another fixed step is due; advances the fixed clock. At most
    /// MaxFixedStepsPerFrame() steps a frame: the steps one frame of
    /// maximumDeltaTime (scaled) needs; past that the rest of the
    /// accumulated time is dropped.
    static bool NextFixedStep();
    static int MaxFixedStepsPerFrame();
    static void EndFixedSteps();
    static void SetInFixedStep(bool inStep);
};
}  // namespace detail

}  // namespace kiln
