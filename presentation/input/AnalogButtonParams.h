#pragma once

#include "engine/anim/AnimationCurve.h"

namespace PelkoEngine {

/// The shape of an analogue button: how long the value takes to rise while
/// held and to fall after release, and the curves it follows (the value as a
/// function of the normalised time 0..1). A plain value, registered as the
/// record "PelkoEngine.AnalogButtonParams" so scene files can set it. Made
/// with zero times (instant) and two empty curves (value 0).
class AnalogButtonParams final {
public:
    AnalogButtonParams() = default;

    /// Seconds from 0 to 1 while held; <= 0: at once.
    float _pDownTime() const { return _downTime; }
    void _pDownTime(float seconds) { _downTime = seconds; }
    /// Seconds from 1 to 0 after release; <= 0: at once.
    float _pUpTime() const { return _upTime; }
    void _pUpTime(float seconds) { _upTime = seconds; }
    const kiln::AnimationCurve& _pDownCurve() const { return _downCurve; }
    kiln::AnimationCurve& _pDownCurve() { return _downCurve; }
    const kiln::AnimationCurve& _pUpCurve() const { return _upCurve; }
    kiln::AnimationCurve& _pUpCurve() { return _upCurve; }

    /// Copies both times and replaces both curves' keys by copies of the
    /// source's keys (the wrap modes stay).
    void CopyFrom(const AnalogButtonParams& src);

private:
    static const bool kRecordRegistered;

    float _downTime = 0.0f;
    kiln::AnimationCurve _downCurve;
    float _upTime = 0.0f;
    kiln::AnimationCurve _upCurve;
};

}  // namespace PelkoEngine
