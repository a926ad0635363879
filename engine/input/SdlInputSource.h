#pragma once

#include "engine/input/IInputSource.h"
#include "engine/input/detail/RawInputBuilder.h"

#include <cstdint>
#include <functional>
#include <map>

union SDL_Event;

namespace kiln {

/// Input from SDL2's event queue: keyboard, mouse, wheel, fingers, text and
/// window events. Each Poll drains the queue (SDL_PollEvent), so no other
/// module may poll SDL events; a module that needs them (the immediate-mode
/// GUI) registers an event listener here instead.
///
/// - Keys are mapped by their symbol (what the layout prints on them); key
///   repeats make no new edge but do repeat '\b' in the typed text.
/// - Mouse and finger positions are flipped so y = 0 is the bottom row of
///   pixels, using the size of the event's window (in window points). SDL's
///   mouse events made from touches are kept: a finger also drives the mouse.
/// - Fingers get small ids (0, 1, ...), reused after the finger lifts.
/// - Losing focus releases every key and button and cancels every touch.
/// - Focus changes go to the focus callback; minimising, restoring and the
///   mobile background/foreground events go to the pause callback (each
///   pause or resume once). SDL_QUIT is a quit request.
/// Safe to construct before SDL is initialised; without SDL video, Poll
/// reports nothing new.
class SdlInputSource final : public IInputSource {
public:
    SdlInputSource();

    void SetFocusCallback(std::function<void(bool focused)> callback) { _onFocus = std::move(callback); }
    void SetPauseCallback(std::function<void(bool paused)> callback) { _onPause = std::move(callback); }
    /// Sees every polled event before it is mapped.
    void SetEventListener(std::function<void(const SDL_Event&)> listener) { _listener = std::move(listener); }
    /// The window size used when an event's window cannot be looked up (in
    /// window points). Updated by size-change events.
    void SetWindowSize(int width, int height);

    /// Maps one event; Poll calls it for every queued event (the listener
    /// is not called here).
    void HandleEvent(const SDL_Event& event);
    void Poll(RawInputState& out) override;

    /// KeyCode::None for keys without a KeyCode.
    static KeyCode MapKey(std::int32_t sdlKeycode);

private:
    void HandleWindowEvent(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void SetPaused(bool paused);
    void UpdateWindowSize(std::uint32_t windowId);
    Vector2 WindowPointToPixels(float x, float y) const;
    int AllocateFingerId() const;

    detail::RawInputBuilder _builder;
    std::function<void(bool)> _onFocus;
    std::function<void(bool)> _onPause;
    std::function<void(const SDL_Event&)> _listener;
    std::map<std::int64_t, int> _fingerIds;   // SDL finger id -> our small id
    int _windowWidth = 1;
    int _windowHeight = 1;
    bool _paused = false;
};

}  // namespace kiln
