/*
 * Samples two axes per update and turns them into direction flags, whose change since the previous
 * sample drives the events.
 */
#include "foundation/input/AnalogDpad.h"

#include "engine/input/Input.h"

#include <utility>

AnalogDpad::AnalogDpad(std::string horzAxis, std::string vertAxis, float pressValueThreshold)
    : _horzAxis(std::move(horzAxis)), _vertAxis(std::move(vertAxis)), _pressValueThreshold(pressValueThreshold) {}

void AnalogDpad::OnUpdate() {
    // Must precede the new reading, or no edge could be detected.
    _wasPressedUp = _isPressedUp;
    _wasPressedDown = _isPressedDown;
    _wasPressedLeft = _isPressedLeft;
    _wasPressedRight = _isPressedRight;

    const float h = kiln::Input::GetAxis(_horzAxis);
    const float v = kiln::Input::GetAxis(_vertAxis);
    const float t = _pressValueThreshold;
    // With the default threshold 0.9, v = 0.95 is Up, -0.9 is Down and 0.5 is neither. A threshold
    // of 0 would press both at rest.
    _isPressedUp = v >= t;
    _isPressedDown = v <= -t;
    _isPressedRight = h >= t;
    _isPressedLeft = h <= -t;

    // Events come after all flags are set, so listeners see the complete new state.
    RaiseEdges(_isPressedUp, _wasPressedUp, _pOnJustPressedUp, _pOnJustReleasedUp);
    RaiseEdges(_isPressedDown, _wasPressedDown, _pOnJustPressedDown, _pOnJustReleasedDown);
    RaiseEdges(_isPressedLeft, _wasPressedLeft, _pOnJustPressedLeft, _pOnJustReleasedLeft);
    RaiseEdges(_isPressedRight, _wasPressedRight, _pOnJustPressedRight, _pOnJustReleasedRight);
}

void AnalogDpad::RaiseEdges(bool isPressed, bool wasPressed, const kiln::Event<>& onPressed, const kiln::Event<>& onReleased) {
    if (isPressed && !wasPressed) onPressed.Invoke();
    if (!isPressed && wasPressed) onReleased.Invoke();
}
