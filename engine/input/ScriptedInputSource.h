#pragma once

#include "engine/input/IInputSource.h"

#include <string>

namespace kiln {

/// Input driven by code: tests and the autoplay mode. Each change takes effect
/// at the next Input::Update (the start of the next frame).
class ScriptedInputSource final : public IInputSource {
public:
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    /// Down and up inside the next frame.
    void TapKey(KeyCode key);
    void SetMousePosition(Vector2 position);
    void PressMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    void ClickMouse(int button = 0);
    void Scroll(Vector2 delta);
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    void SetAxis(const std::string& name, float value);
    void ClearAxis(const std::string& name);
    void TypeText(const std::string& text);
    void SetAcceleration(Vector3 acceleration);
    void RequestQuit();

    void Poll(RawInputState& state) override;

private:
    RawInputState _pending;
    bool _quit = false;
};

}  // namespace kiln
