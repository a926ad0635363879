/*
 * Counts frames and turns the count into a rate whenever a measuring window has run out.
 */
#include "devtools/profiler/FrameRateTracker.h"

#include "engine/runtime/Time.h"

namespace PelkoEngine {

FrameRateTracker::FrameRateTracker(float measurePeriod)
    : _measurePeriod(measurePeriod > 0.0f ? measurePeriod : MEASURE_PERIOD_DEFAULT) {}

void FrameRateTracker::Reset() {
    _frameCounter = 0;
    _currentFps = 0.0f;
    _nextMeasureTime = kiln::Time::realtimeSinceStartup() + _measurePeriod;
}

void FrameRateTracker::Update() {
    ++_frameCounter;
    const float now = kiln::Time::realtimeSinceStartup();
    if (now <= _nextMeasureTime) return;
    _currentFps = static_cast<float>(_frameCounter) / _measurePeriod;
    _frameCounter = 0;
    // Counted from now, not from the old end, so one long frame is not followed by windows already
    // over.
    _nextMeasureTime = now + _measurePeriod;
}

}  // namespace PelkoEngine
