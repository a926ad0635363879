/*
 * Moves one clamped time up or down and reads the value from the curve for the current direction.
 */
#include "presentation/input/AnalogButtonCore.h"

#include <algorithm>

namespace PelkoEngine {

void AnalogButtonCore::Update(bool buttonDown, float dt) {
    _buttonDown = buttonDown;
    if (_buttonDown) {
        const float downTime = _params._pDownTime();
        // With a down time of 0.5 s, a 0.1 s step adds 0.2. Testing for zero first also avoids the
        // division.
        _currTime = downTime <= 0.0f ? 1.0f : std::min(1.0f, _currTime + dt / downTime);
    } else {
        const float upTime = _params._pUpTime();
        _currTime = upTime <= 0.0f ? 0.0f : std::max(0.0f, _currTime - dt / upTime);
    }
}

void AnalogButtonCore::SetFullyUp() {
    _buttonDown = false;
    _currTime = 0.0f;
}

float AnalogButtonCore::_pValue() const {
    return _buttonDown ? _params._pDownCurve().Evaluate(_currTime) : _params._pUpCurve().Evaluate(_currTime);
}

}  // namespace PelkoEngine
