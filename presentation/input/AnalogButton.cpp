/*
 * Feeds a held or released state into the core, which turns it into a value over time. The
 * messages set the state at once, and Update advances the time each frame.
 */
#include "presentation/input/AnalogButton.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Messages.h"
#include "engine/runtime/Time.h"

namespace PelkoEngine {

AnalogButton::AnalogButton() = default;

void AnalogButton::Reflect(kiln::TypeBuilder<AnalogButton>& type) {
    type.Field("_params", &AnalogButton::_params)
        .Field("_oppositeButton", &AnalogButton::_oppositeButton)
        .Field("_isToggle", &AnalogButton::_isToggle);
}

void AnalogButton::Awake() {
    // Starts from a fresh core, which has default parameters until Start copies the real ones in.
    _core = AnalogButtonCore();
    kiln::Messages::Register(*this, "OnPressed", &AnalogButton::OnPressed);
    kiln::Messages::Register(*this, "OnReleased", &AnalogButton::OnReleased);
}

void AnalogButton::Start() { _core.SetParams(_params); }

void AnalogButton::Update() {
    const AnalogButton* opposite = _oppositeButton.Get();
    // Must come before the core's update; the button is up, so that update cannot raise the time
    // again.
    if (opposite && opposite->_buttonDown && !_buttonDown) _core.SetFullyUp();
    _core.Update(_buttonDown, kiln::Time::deltaTime());
}

void AnalogButton::OnPressed() {
    _buttonDown = _isToggle ? !_buttonDown : true;
    // A zero step switches the curve immediately without moving the time, unless the duration is
    // zero, when it jumps to the end.
    _core.Update(_buttonDown, 0.0f);
}

void AnalogButton::OnReleased() {
    if (_isToggle) return;
    _buttonDown = false;
    _core.Update(_buttonDown, 0.0f);
}

}  // namespace PelkoEngine
