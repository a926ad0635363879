/*
 * Turns the primary pointer into a floating drag stick and Space into a jump. A press places the
 * stick's centre, the pointer is measured against that centre from the same frame on, and the
 * release clears the stick and raises the end event. The live instance and the drag-at-limits
 * switch are statics, shared by all player inputs.
 */
#include "game/input/PlayerInput.h"

#include "engine/core/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Screen.h"

#include <algorithm>

namespace {

kiln::Ref<PlayerInput>& Instance() {
    static kiln::Ref<PlayerInput> instance;
    return instance;
}

bool& DoDragAtLimits() {
    static bool value = false;
    return value;
}

// The stick's radius in pixels: a portion of the smaller side, in whole pixels.
float DragRadius(float portion) {
    return portion * static_cast<float>(std::min(kiln::Screen::width(), kiln::Screen::height()));
}

}  // namespace

void PlayerInput::Reflect(kiln::TypeBuilder<PlayerInput>& type) {
    type.Field("_dragRadiusAsPortionOfScreen", &PlayerInput::_dragRadiusAsPortionOfScreen);
}

PlayerInput* PlayerInput::_pInstance() { return Instance().Get(); }
bool PlayerInput::_pDoDragAtLimits() { return DoDragAtLimits(); }
void PlayerInput::_pDoDragAtLimits(bool value) { DoDragAtLimits() = value; }

kiln::Vector2 PlayerInput::_pScreenSpaceDragPos() const {
    const kiln::Vector3 mouse = kiln::Input::mousePosition();
    return kiln::Vector2(mouse.x, mouse.y);
}

void PlayerInput::Awake() { Instance() = kiln::Ref<PlayerInput>(this); }

void PlayerInput::OnDestroy() {
    // A newer input may have taken the slot already, and an older one being destroyed must not
    // clear it.
    if (Instance().Get() == this) Instance() = kiln::Ref<PlayerInput>();
}

void PlayerInput::Update() {
    const float radius = DragRadius(_dragRadiusAsPortionOfScreen);
    if (kiln::Input::GetMouseButtonDown(0)) {
        _isDragging = true;
        // A radius of 100 puts the centre 75 pixels below the pointer, so the division further
        // down gives (0, 0.75).
        _dragStartPos = kiln::Input::mousePosition() + kiln::Vector3(0.0f, -1.0f, 0.0f) * (radius * 0.75f);
        _OnDragStart.Invoke();
    }
    if (_isDragging) {
        const kiln::Vector3 pointer = kiln::Input::mousePosition();
        const kiln::Vector2 d(pointer.x - _dragStartPos.x, pointer.y - _dragStartPos.y);
        // A zero-sized radius (bad template data) would divide by zero: keep the stick at rest.
        _pJoystick(radius > 0.0f ? kiln::Vector2(d.x / radius, d.y / radius) : kiln::Vector2());
        const float limit = radius * (1.0f + NORM_DRAG_DIST_BEYOND_LIMIT_BEFORE_START_DRAGGING_DPAD);
        const float distance = d.magnitude();
        if (DoDragAtLimits() && distance > limit) {
            // With radius 100 the limit is 200, and a pointer 250 away pulls the centre 50 towards
            // it. The stick was set from the old centre, but the direction is the same and the
            // length is clamped to 1 either way.
            const kiln::Vector2 move = d.normalized() * (distance - limit);
            _dragStartPos += kiln::Vector3(move.x, move.y, 0.0f);
        }
        if (!kiln::Input::GetMouseButton(0)) {
            _isDragging = false;
            // Cleared before the event, so its listeners read a stick at rest.
            _pJoystick(kiln::Vector2());
            _OnDragEnd.Invoke();
        }
    }
    if (kiln::Input::GetKeyDown(kiln::KeyCode::Space)) Jump();
}

void PlayerInput::OnDisable() {
    CharacterInput::OnDisable();
    // A button still held on re-enabling does not resume the drag; that takes a new press.
    _isDragging = false;
}
