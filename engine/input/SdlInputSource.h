#pragma once

#include "engine/input/IInputSource.h"

#include <functional>

namespace kiln {

/// Input from SDL2's event queue (keyboard, mouse, wheel, fingers, text,
/// window events). Window focus and minimise/restore are passed to the
/// callbacks the program sets, which raise the focus and pause notifications.
class SdlInputSource final : public IInputSource {
public:
    void SetFocusCallback(std::function<void(bool focused)> callback) { _onFocus = std::move(callback); }
    void SetPauseCallback(std::function<void(bool paused)> callback) { _onPause = std::move(callback); }
    void Poll(RawInputState& state) override;

private:
    std::function<void(bool)> _onFocus;
    std::function<void(bool)> _onPause;
};

}  // namespace kiln
