#pragma once

#include "engine/input/IInputSource.h"
#include "engine/input/detail/RawInputBuilder.h"

#include <string>

namespace kiln {

/// Input driven by code: tests and the autoplay mode. Hand it to
/// Input::SetSource (kiln::test::World does). Every change takes effect at
/// the next Input::Update, i.e. in the next frame; several changes before one
/// Update all show in that frame (TapKey: down and up in the same frame).
///
/// Starts with nothing held, the mouse present at (0, 0), touch supported, no
/// gyroscope, and acceleration and gravity (0, -1, 0). Misuse (a bad mouse
/// button, moving a finger that is not down, a finger id that is still taken)
/// asserts and changes nothing.
class ScriptedInputSource final : public IInputSource {
public:
    ScriptedInputSource();

    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    /// Down and up inside the next frame (GetKey stays false).
    void TapKey(KeyCode key);
    /// Releases every key and button and cancels every touch.
    void ReleaseAll();

    /// Pixels, y = 0 at the bottom.
    void SetMousePosition(Vector2 position);
    void SetMousePresent(bool present);
    /// Buttons 0..6: 0 left, 1 right, 2 middle.
    void PressMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    /// Down and up inside the next frame.
    void ClickMouse(int button = 0);
    /// Adds to the next frame's wheel delta (+y away from the user).
    void Scroll(Vector2 delta);

    /// A finger goes down at position (pixels, y = 0 at the bottom). An id
    /// can be used again in the frame after its touch ended.
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    void SetTouchSupported(bool supported);

    /// Forces a named axis to value (clamped to [-1, 1] when read) until
    /// ClearAxis, like an analogue stick: GetAxis and GetAxisRaw both read it
    /// with no smoothing. Any name works, also ones Input does not know.
    void SetAxis(const std::string& name, float value);
    void ClearAxis(const std::string& name);

    /// Appended to the next frame's Input::inputString.
    void TypeText(const std::string& utf8);
    /// Input::quitRequested turns true at the next Update.
    void RequestQuit();

    void SetAcceleration(Vector3 acceleration);
    void SetGyroAvailable(bool available);
    void SetGyroGravity(Vector3 gravity);
    void SetGyroAttitude(Quaternion attitude);
    void SetGyroRotationRate(Vector3 radiansPerSecond);

    void Poll(RawInputState& out) override;

private:
    static bool IsValidButton(int button);
    detail::RawInputBuilder _builder;
};

}  // namespace kiln
