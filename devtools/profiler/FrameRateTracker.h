#pragma once

namespace PelkoEngine {

/// Frames per second over a fixed measuring window: the frames counted in a
/// window divided by the nominal window length, not by the time that really
/// passed (30 frames in a 0.5 s window give 60). The owner calls Update once
/// per frame; the frame that ends a window counts in it. "Now" is the
/// engine's real time since start-up. A new tracker's window ends at 0, so
/// its first Update already measures unless Reset ran first.
class FrameRateTracker final {
public:
    static constexpr float MEASURE_PERIOD_DEFAULT = 0.5f;   // seconds

    FrameRateTracker() = default;
    /// A period of 0 or less (or NaN) means the default.
    explicit FrameRateTracker(float measurePeriod);

    /// Counter and rate to 0; the window ends one period from now.
    void Reset();
    /// Counts this frame; when now is past the window's end, measures and
    /// starts the next window.
    void Update();
    float _pCurrentFps() const { return _currentFps; }
    float _pMeasurePeriod() const { return _measurePeriod; }

private:
    float _measurePeriod = MEASURE_PERIOD_DEFAULT;
    int _frameCounter = 0;
    float _nextMeasureTime = 0.0f;
    float _currentFps = 0.0f;
};

}  // namespace PelkoEngine
