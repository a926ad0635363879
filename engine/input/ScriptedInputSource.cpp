/*
 * Lets code play the part of the input hardware by recording each call in a RawInputBuilder, which
 * Poll then flushes into the frame's raw state. Momentary changes such as keys, scrolling and
 * touches go through the builder's own methods, while standing values such as axis overrides and
 * sensor readings are written straight into its persistent state. Nothing reaches the reader
 * before Poll, so calls made between two polls show up together.
 */
#include "engine/input/ScriptedInputSource.h"

#include "engine/runtime/Debug.h"

namespace kiln {

namespace {

// Relies on Mouse0 to Mouse6 being consecutive. The range is not checked here, so callers go
// through IsValidButton first.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

}  // namespace

ScriptedInputSource::ScriptedInputSource() {
    _builder.SetMousePresent(true);
    _builder.persistent().touchSupported = true;
}

void ScriptedInputSource::PressKey(KeyCode key) { _builder.SetKey(key, true); }

void ScriptedInputSource::ReleaseKey(KeyCode key) { _builder.SetKey(key, false); }

// Both changes are recorded, in this order, before the next Poll. That yields a down and an up
// edge in one frame and leaves the key released.
void ScriptedInputSource::TapKey(KeyCode key) {
    _builder.SetKey(key, true);
    _builder.SetKey(key, false);
}

void ScriptedInputSource::ReleaseAll() {
    // Mouse buttons are let go as well, since they are recorded through SetKey like any other key.
    _builder.ReleaseAllKeys();
    _builder.CancelAllTouches();
}

void ScriptedInputSource::SetMousePosition(Vector2 position) { _builder.SetMousePosition(position); }

void ScriptedInputSource::SetMousePresent(bool present) { _builder.SetMousePresent(present); }

bool ScriptedInputSource::IsValidButton(int button) {
    const bool valid = button >= 0 && button < kMouseButtonCount;
    // The result of KILN_ASSERT is passed on, so that callers can skip the builder call after a
    // bad button number.
    return KILN_ASSERT(valid, "mouse buttons are 0..6 (0 left, 1 right, 2 middle)");
}

void ScriptedInputSource::PressMouse(int button) {
    if (IsValidButton(button)) _builder.SetKey(MouseKey(button), true);
}

void ScriptedInputSource::ReleaseMouse(int button) {
    if (IsValidButton(button)) _builder.SetKey(MouseKey(button), false);
}

void ScriptedInputSource::ClickMouse(int button) {
    if (!IsValidButton(button)) return;
    _builder.SetKey(MouseKey(button), true);
    _builder.SetKey(MouseKey(button), false);
}

void ScriptedInputSource::Scroll(Vector2 delta) { _builder.AddScroll(delta); }

void ScriptedInputSource::BeginTouch(int fingerId, Vector2 position) {
    // The builder call stands outside KILN_ASSERT, so it runs whatever the macro does with its
    // condition. The other touch methods follow the same pattern.
    const bool begun = _builder.BeginTouch(fingerId, position);
    KILN_ASSERT(begun, "this finger id is still down or ended this frame; step a frame or use another id");
}

void ScriptedInputSource::MoveTouch(int fingerId, Vector2 position) {
    const bool moved = _builder.MoveTouch(fingerId, position);
    KILN_ASSERT(moved, "MoveTouch: no finger with this id is down; call BeginTouch first");
}

void ScriptedInputSource::EndTouch(int fingerId) {
    const bool ended = _builder.EndTouch(fingerId);
    KILN_ASSERT(ended, "EndTouch: no finger with this id is down; call BeginTouch first");
}

void ScriptedInputSource::CancelTouch(int fingerId) {
    const bool canceled = _builder.CancelTouch(fingerId);
    KILN_ASSERT(canceled, "CancelTouch: no finger with this id is down; call BeginTouch first");
}

void ScriptedInputSource::SetTouchSupported(bool supported) { _builder.persistent().touchSupported = supported; }

void ScriptedInputSource::SetAxis(const std::string& name, float value) {
    // Replaces any earlier override of this name. The value is stored unclamped: 2 stays 2 here
    // and is limited to 1 only when the axis is read.
    _builder.persistent().axisOverrides[name] = value;
}

void ScriptedInputSource::ClearAxis(const std::string& name) { _builder.persistent().axisOverrides.erase(name); }

void ScriptedInputSource::TypeText(const std::string& utf8) { _builder.AppendText(utf8); }

void ScriptedInputSource::RequestQuit() { _builder.RequestQuit(); }

void ScriptedInputSource::SetAcceleration(Vector3 acceleration) { _builder.persistent().acceleration = acceleration; }

void ScriptedInputSource::SetGyroAvailable(bool available) { _builder.persistent().gyroAvailable = available; }

void ScriptedInputSource::SetGyroGravity(Vector3 gravity) { _builder.persistent().gyroGravity = gravity; }

void ScriptedInputSource::SetGyroAttitude(Quaternion attitude) { _builder.persistent().gyroAttitude = attitude; }

void ScriptedInputSource::SetGyroRotationRate(Vector3 radiansPerSecond) {
    _builder.persistent().gyroRotationRate = radiansPerSecond;
}

void ScriptedInputSource::Poll(RawInputState& out) { _builder.Flush(out); }

}  // namespace kiln
