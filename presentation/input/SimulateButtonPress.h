#pragma once

namespace kiln {
class Button;
}

/// Presses a canvas button from code, either directly or as a real tap.
/// Main thread only.
class SimulateButtonPress final {
public:
    static constexpr const char* LOG_TAG = "[SimulateButtonPress] ";

    SimulateButtonPress() = delete;

    /// Invokes the button's click listeners at once, whatever lies over it
    /// and whether or not it is interactable.
    static void SimulateButtonPressSuccess(kiln::Button& button);

    /// Feeds a tap at the centre of the button's screen rectangle through
    /// OverridableInput: the input module sees finger 1 begin there in the
    /// next frame it processes and end there in the one after, which is a
    /// click on whatever the tap hits; then the overrides are cleared and
    /// real input flows again. Without an OverridableInput instance (no
    /// OverridableInputModule in the scene): the error "[SimulateButtonPress]
    /// Cannot simulate button press without OverridableInput" and nothing
    /// else. A button without a RectTransform: an error, nothing pressed.
    static void SimulateButtonPressAttempt(kiln::Button& button);
};
