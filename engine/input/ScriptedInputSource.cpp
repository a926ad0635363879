#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace kiln {

namespace {
int Index(KeyCode key) { return std::clamp(static_cast<int>(key), 0, kKeyCodeCount - 1); }
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + std::clamp(button, 0, 2)); }
}  // namespace

void ScriptedInputSource::PressKey(KeyCode key) {
    _pending.held.set(Index(key));
    _pending.pressedThisFrame.set(Index(key));
}
void ScriptedInputSource::ReleaseKey(KeyCode key) {
    _pending.held.reset(Index(key));
    _pending.releasedThisFrame.set(Index(key));
}
void ScriptedInputSource::TapKey(KeyCode key) {
    _pending.pressedThisFrame.set(Index(key));
    _pending.releasedThisFrame.set(Index(key));
}
void ScriptedInputSource::SetMousePosition(Vector2 position) { _pending.mousePosition = position; }
void ScriptedInputSource::PressMouse(int button) { PressKey(MouseKey(button)); }
void ScriptedInputSource::ReleaseMouse(int button) { ReleaseKey(MouseKey(button)); }
void ScriptedInputSource::ClickMouse(int button) { TapKey(MouseKey(button)); }
void ScriptedInputSource::Scroll(Vector2 delta) { _pending.scrollDelta = _pending.scrollDelta + delta; }

void ScriptedInputSource::BeginTouch(int fingerId, Vector2 position) {
    EndTouch(fingerId);
    std::erase_if(_pending.fingers, [&](const auto& f) { return f.fingerId == fingerId; });
    _pending.fingers.push_back({fingerId, position, true, true, 1});
}
void ScriptedInputSource::MoveTouch(int fingerId, Vector2 position) {
    for (auto& f : _pending.fingers)
        if (f.fingerId == fingerId && f.down) f.position = position;
}
void ScriptedInputSource::EndTouch(int fingerId) {
    for (auto& f : _pending.fingers)
        if (f.fingerId == fingerId) f.down = false;
}
void ScriptedInputSource::SetAxis(const std::string& name, float value) { _pending.axisOverrides[name] = value; }
void ScriptedInputSource::ClearAxis(const std::string& name) { _pending.axisOverrides.erase(name); }
void ScriptedInputSource::TypeText(const std::string& text) { _pending.text += text; }
void ScriptedInputSource::SetAcceleration(Vector3 acceleration) { _pending.acceleration = acceleration; }
void ScriptedInputSource::RequestQuit() { _quit = true; }

void ScriptedInputSource::Poll(RawInputState& state) {
    state.held = _pending.held;
    state.pressedThisFrame = _pending.pressedThisFrame;
    state.releasedThisFrame = _pending.releasedThisFrame;
    state.mousePosition = _pending.mousePosition;
    state.scrollDelta = _pending.scrollDelta;
    state.axisOverrides = _pending.axisOverrides;
    state.text = _pending.text;
    state.acceleration = _pending.acceleration;
    state.quitRequested = _quit;
    // Fingers: hand the current set over; lifted ones are reported once.
    state.fingers = _pending.fingers;
    std::erase_if(_pending.fingers, [](const auto& f) { return !f.down; });
    for (auto& f : _pending.fingers) f.began = false;
    _pending.pressedThisFrame.reset();
    _pending.releasedThisFrame.reset();
    _pending.scrollDelta = Vector2();
    _pending.text.clear();
}

}  // namespace kiln
