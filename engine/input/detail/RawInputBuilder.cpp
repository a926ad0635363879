/*
 * Folds single input events into one running state that Flush copies out and then trims for the
 * next frame. Key edges are set only when the held bit changes. Touches stay in the list after
 * they end or are canceled, and Flush removes them once they have been reported.
 */
#include "engine/input/detail/RawInputBuilder.h"

#include <algorithm>

namespace kiln::detail {

void RawInputBuilder::SetKey(KeyCode key, bool down) {
    const int index = static_cast<int>(key);
    if (index <= 0 || index >= kKeyCodeCount) return;
    if (_state.keysHeld[index] == down) return;
    _state.keysHeld[index] = down;
    // A press and a release between two flushes leave both edges set while the key ends up not
    // held, so a quick tap is still reported.
    if (down) _state.keysPressed[index] = true;
    else _state.keysReleased[index] = true;
}

void RawInputBuilder::ReleaseAllKeys() {
    _state.keysReleased |= _state.keysHeld;
    _state.keysHeld.reset();
}

RawTouch* RawInputBuilder::FindLive(int fingerId) {
    for (RawTouch& touch : _state.touches) {
        if (touch.fingerId == fingerId && !touch.ended && !touch.canceled) return &touch;
    }
    return nullptr;
}

bool RawInputBuilder::IsFingerIdTaken(int fingerId) const {
    // Lifted touches count too, unlike in FindLive; otherwise one id could appear twice in the
    // same frame.
    return std::any_of(_state.touches.begin(), _state.touches.end(),
                       [fingerId](const RawTouch& t) { return t.fingerId == fingerId; });
}

bool RawInputBuilder::BeginTouch(int fingerId, Vector2 position) {
    if (IsFingerIdTaken(fingerId)) return false;
    RawTouch touch;
    touch.fingerId = fingerId;
    touch.position = position;
    touch.began = true;
    _state.touches.push_back(touch);
    return true;
}

bool RawInputBuilder::MoveTouch(int fingerId, Vector2 position) {
    RawTouch* touch = FindLive(fingerId);
    if (!touch) return false;
    touch->position = position;
    return true;
}

bool RawInputBuilder::EndTouch(int fingerId) {
    RawTouch* touch = FindLive(fingerId);
    if (!touch) return false;
    touch->ended = true;
    return true;
}

bool RawInputBuilder::CancelTouch(int fingerId) {
    RawTouch* touch = FindLive(fingerId);
    if (!touch) return false;
    touch->canceled = true;
    return true;
}

void RawInputBuilder::CancelAllTouches() {
    for (RawTouch& touch : _state.touches) {
        // A touch that already ended keeps that outcome instead of being reported as both.
        if (!touch.ended) touch.canceled = true;
    }
}

void RawInputBuilder::Flush(RawInputState& out) {
    // Copied before the clearing below, so the caller still gets this frame's edges and lifted
    // touches.
    out = _state;
    _state.keysPressed.reset();
    _state.keysReleased.reset();
    _state.scrollDelta = Vector2::zero();
    _state.text.clear();
    _state.quitRequested = false;
    std::erase_if(_state.touches, [](const RawTouch& t) { return t.ended || t.canceled; });
    for (RawTouch& touch : _state.touches) touch.began = false;
}

}  // namespace kiln::detail
