#pragma once

#include "engine/input/IInputSource.h"

#include <string_view>

namespace kiln::detail {

/// Collects input events between two polls and hands them over as one
/// RawInputState: the shared bookkeeping of the scripted and SDL sources.
///
/// Held state, mouse position, touch positions, overrides and device values
/// persist across polls; pressed/released edges, scroll, text, the quit
/// request and lifted fingers are reported once and then cleared.
class RawInputBuilder {
public:
    /// Records a press or release. Pressing a held key or releasing a free
    /// one changes nothing (no extra edge).
    void SetKey(KeyCode key, bool down);
    /// Releases every held key and mouse button (focus lost).
    void ReleaseAllKeys();

    void SetMousePresent(bool present) { _state.mousePresent = present; }
    void SetMousePosition(Vector2 position) { _state.mousePosition = position; }
    void AddScroll(Vector2 delta) { _state.scrollDelta += delta; }

    /// A finger id stays taken until the poll after it ends, so a new touch
    /// with the same id must wait a frame: BeginTouch on a taken id returns
    /// false and changes nothing. Move, End and Cancel of an unknown (or
    /// already lifted) finger return false too.
    bool BeginTouch(int fingerId, Vector2 position);
    bool MoveTouch(int fingerId, Vector2 position);
    bool EndTouch(int fingerId);
    bool CancelTouch(int fingerId);
    void CancelAllTouches();
    bool IsFingerIdTaken(int fingerId) const;

    void AppendText(std::string_view utf8) { _state.text.append(utf8); }
    void RequestQuit() { _state.quitRequested = true; }

    /// Fields without their own setter (overrides, device values, support flags).
    RawInputState& persistent() { return _state; }

    /// Copies the collected state into `out` and starts the next frame.
    void Flush(RawInputState& out);

private:
    RawTouch* FindLive(int fingerId);
    RawInputState _state;
};

}  // namespace kiln::detail
