#pragma once

#include "presentation/input/AnalogButtonParams.h"

namespace PelkoEngine {

/// The value behind an analogue button. While the button is down a
/// normalised time runs from 0 towards 1 in _pDownTime seconds and the value
/// is the down curve at that time; after release the time runs back towards
/// 0 in _pUpTime seconds and the value is the up curve at that time (read
/// from the release point back to 0). A plain object; its owner calls Update
/// once per frame.
class AnalogButtonCore final {
public:
    AnalogButtonCore() = default;

    /// Copies the parameters into the core's own (CopyFrom).
    void SetParams(const AnalogButtonParams& newParams) { _params.CopyFrom(newParams); }
    /// `dt` in seconds; 0 only re-reads the state.
    void Update(bool buttonDown, float dt);
    /// Up, with the time back at 0.
    void SetFullyUp();

    float _pValue() const;
    bool _pIsButtonDown() const { return _buttonDown; }
    /// The normalised time, in [0, 1].
    float _pCurrTime() const { return _currTime; }

private:
    AnalogButtonParams _params;
    bool _buttonDown = false;
    float _currTime = 0.0f;
};

}  // namespace PelkoEngine
