#include "engine/runtime/Time.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
struct ClockState {
    double time = 0.0;
    double deltaTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    double fixedDeltaTime = 0.02;
    double accumulator = 0.0;
    double timeScale = 1.0;
    double maximumDeltaTime = 1.0 / 3.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    int fixedStepsThisFrame = 0;
};
ContextSlot<ClockState> gClock;
ClockState& State() { return gClock.Get(); }
}  // namespace

namespace Time {
float time() { return static_cast<float>(timeAsDouble()); }
double timeAsDouble() { return State().inFixedStep ? State().fixedTime : State().time; }
float deltaTime() { return static_cast<float>(State().inFixedStep ? State().fixedDeltaTime : State().deltaTime); }
float unscaledTime() { return static_cast<float>(State().unscaledTime); }
float unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float realtimeSinceStartup() { return static_cast<float>(State().realtime); }
double realtimeSinceStartupAsDouble() { return State().realtime; }
float fixedTime() { return static_cast<float>(State().fixedTime); }
float fixedDeltaTime() { return static_cast<float>(State().fixedDeltaTime); }
float fixedUnscaledDeltaTime() { return static_cast<float>(State().fixedDeltaTime); }
void SetFixedDeltaTime(float seconds) {
    if (KILN_ASSERT(seconds > 0.0f && std::isfinite(seconds), "fixedDeltaTime must be a finite number above 0"))
        State().fixedDeltaTime = seconds;
}
float timeScale() { return static_cast<float>(State().timeScale); }
void SetTimeScale(float scale) {
    KILN_ASSERT(scale >= 0.0f, "timeScale must not be negative");
    State().timeScale = std::max(0.0f, scale);
}
float maximumDeltaTime() { return static_cast<float>(State().maximumDeltaTime); }
void SetMaximumDeltaTime(float seconds) {
    if (seconds > 0.0f && std::isfinite(seconds)) State().maximumDeltaTime = seconds;
}
std::int64_t frameCount() { return State().frameCount; }
bool inFixedTimeStep() { return State().inFixedStep; }
}  // namespace Time

namespace detail {

void Clock::Reset() {
    const double fixed = State().fixedDeltaTime;
    State() = ClockState{};
    State().fixedDeltaTime = fixed;
}

void Clock::BeginFrame(double realDeltaSeconds) {
    ClockState& s = State();
    realDeltaSeconds = std::max(0.0, realDeltaSeconds);
    // The first frame has a tiny real time so that "real time > 0" holds from it on.
    if (s.frameCount == 0 && realDeltaSeconds == 0.0) realDeltaSeconds = 1e-6;
    s.unscaledDeltaTime = realDeltaSeconds;
    s.unscaledTime += realDeltaSeconds;
    s.realtime += realDeltaSeconds;
    s.deltaTime = std::min(realDeltaSeconds, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
    s.accumulator += s.deltaTime;
    s.fixedStepsThisFrame = 0;
    ++s.frameCount;
}

bool Clock::NextFixedStep() {
    ClockState& s = State();
    // A small tolerance keeps 0.06 s from running two steps by float rounding.
    if (s.accumulator + 1e-9 < s.fixedDeltaTime) return false;
    // The maximum-allowed-timestep rule: a frame runs the steps its capped
    // time needs and no more. Time beyond that is dropped, so a tiny step (or
    // one the accumulator no longer shrinks by) cannot hang the frame.
    if (s.fixedStepsThisFrame >= MaxFixedStepsPerFrame() || Application::stopSignalled()) {
        s.accumulator = 0.0;
        return false;
    }
    ++s.fixedStepsThisFrame;
    s.accumulator -= s.fixedDeltaTime;
    if (s.accumulator < 0.0) s.accumulator = 0.0;
    s.fixedTime += s.fixedDeltaTime;
    return true;
}

int Clock::MaxFixedStepsPerFrame() {
    const ClockState& s = State();
    // One frame's capped, scaled time plus the remainder carried in from the last one.
    const double needed = std::ceil(s.maximumDeltaTime * s.timeScale / s.fixedDeltaTime) + 1.0;
    return static_cast<int>(std::clamp(needed, 1.0, static_cast<double>(kMaxFixedStepsPerFrame)));
}

void Clock::EndFixedSteps() {}

void Clock::SetInFixedStep(bool inStep) { State().inFixedStep = inStep; }

}  // namespace detail
}  // namespace kiln
