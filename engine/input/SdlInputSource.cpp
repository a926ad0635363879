/*
 * Drains SDL's event queue once per Poll and translates each event into calls on a
 * RawInputBuilder, whose collected state is then flushed to the caller. HandleEvent sorts the
 * events; window and finger events go on to their own handlers. Positions are flipped from SDL's
 * top-left origin to a bottom-left one, which needs the current window height, so the pointer and
 * finger handlers refresh the stored size before converting. Focus and pause changes are passed to
 * callbacks from inside Poll, before the flush.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

namespace kiln {

namespace {

// SDL numbers the buttons left 1, middle 2, right 3; ours are left 0, right 1, middle 2.
int MapMouseButton(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        // The caller drops the button on -1, so one without a counterpart never becomes a key.
        default: return -1;
    }
}

KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }

}  // namespace

SdlInputSource::SdlInputSource() { _builder.SetMousePresent(true); }

// Sizes below 1 become 1, so the "size - 1" factors used in the position conversions never go
// negative.
void SdlInputSource::SetWindowSize(int width, int height) {
    _windowWidth = width > 0 ? width : 1;
    _windowHeight = height > 0 ? height : 1;
}

// Returns None for a key that has no counterpart. Codes below 128 are converted by a cast, the
// rest by the switch, because SDL builds the codes of keys without a character from the scancode
// plus a high bit, far away from KeyCode's numbers.
KeyCode SdlInputSource::MapKey(std::int32_t sym) {
    // Printable keys and a few controls share their ASCII code with KeyCode.
    if (sym > 0 && sym < 128) {
        const KeyCode key = static_cast<KeyCode>(sym);
        // Not each ASCII code is a key: 97 ('a') becomes KeyCode::A, but 65 and 1 have no
        // enumerator and give None.
        return IsNamedKey(key) ? key : KeyCode::None;
    }
    switch (sym) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_F1: return KeyCode::F1;
        case SDLK_F2: return KeyCode::F2;
        case SDLK_F3: return KeyCode::F3;
        case SDLK_F4: return KeyCode::F4;
        case SDLK_F5: return KeyCode::F5;
        case SDLK_F6: return KeyCode::F6;
        case SDLK_F7: return KeyCode::F7;
        case SDLK_F8: return KeyCode::F8;
        case SDLK_F9: return KeyCode::F9;
        case SDLK_F10: return KeyCode::F10;
        case SDLK_F11: return KeyCode::F11;
        case SDLK_F12: return KeyCode::F12;
        case SDLK_F13: return KeyCode::F13;
        case SDLK_F14: return KeyCode::F14;
        case SDLK_F15: return KeyCode::F15;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_1: return KeyCode::Keypad1;
        case SDLK_KP_2: return KeyCode::Keypad2;
        case SDLK_KP_3: return KeyCode::Keypad3;
        case SDLK_KP_4: return KeyCode::Keypad4;
        case SDLK_KP_5: return KeyCode::Keypad5;
        case SDLK_KP_6: return KeyCode::Keypad6;
        case SDLK_KP_7: return KeyCode::Keypad7;
        case SDLK_KP_8: return KeyCode::Keypad8;
        case SDLK_KP_9: return KeyCode::Keypad9;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
        case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RGUI: return KeyCode::RightCommand;
        case SDLK_LGUI: return KeyCode::LeftCommand;
        case SDLK_HELP: return KeyCode::Help;
        case SDLK_PRINTSCREEN: return KeyCode::Print;
        case SDLK_SYSREQ: return KeyCode::SysReq;
        // KeyCode::Pause is 19, yet the cast above cannot produce it from this key, since
        // SDLK_PAUSE is a scancode-based code well above 127.
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_MENU: return KeyCode::Menu;
        case SDLK_APPLICATION: return KeyCode::Menu;
        case SDLK_AC_BACK: return KeyCode::Escape;   // a phone's back button
        default: return KeyCode::None;
    }
}

// Id 0 or the id of a window that no longer exists finds no window.
void SdlInputSource::UpdateWindowSize(std::uint32_t windowId) {
    SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) return;   // keep the last known size
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SetWindowSize(width, height);
}

Vector2 SdlInputSource::WindowPointToPixels(float x, float y) const {
    // Row 0 at the top becomes the highest row: with a height of 720, y = 0 gives 719 and y = 719
    // gives 0.
    return {x, static_cast<float>(_windowHeight - 1) - y};
}

// Returns the smallest free id, so ids stay small while SDL's own can be any 64-bit number. With 0
// and 2 in use the result is 1. The loop ends because only finitely many ids are in use.
int SdlInputSource::AllocateFingerId() const {
    for (int id = 0;; ++id) {
        // The builder is asked as well as the map: a finger that was just lifted has left
        // _fingerIds, but its id can still be taken in the builder until its end has been
        // reported.
        bool used = _builder.IsFingerIdTaken(id);
        for (const auto& [sdlId, ourId] : _fingerIds) used = used || ourId == id;
        if (!used) return id;
    }
}

void SdlInputSource::HandleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    UpdateWindowSize(finger.windowID);
    // Normalised [0, 1] from the top-left corner, to pixels from the bottom-left.
    const Vector2 position(finger.x * static_cast<float>(_windowWidth - 1),
                           (1.0f - finger.y) * static_cast<float>(_windowHeight - 1));
    // _fingerIds holds an entry for a finger only from its down event until it lifts or the focus
    // is lost.
    const auto it = _fingerIds.find(finger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (it != _fingerIds.end()) return;   // a second down for one finger: ignore
        const int id = AllocateFingerId();
        _fingerIds[finger.fingerId] = id;
        _builder.BeginTouch(id, position);
        return;
    }
    if (it == _fingerIds.end()) return;   // it went down before we listened
    // Runs for a lift too, so the touch ends at the position where the finger left the screen.
    _builder.MoveTouch(it->second, position);
    if (event.type == SDL_FINGERUP) {
        _builder.EndTouch(it->second);
        // Erased last, because the iterator still supplies the id for the calls above.
        _fingerIds.erase(it);
    }
}

void SdlInputSource::SetPaused(bool paused) {
    // Several events can announce the same state, for example minimizing and then going to the
    // background. Only a real change reaches the callback.
    if (_paused == paused) return;
    _paused = paused;
    if (_onPause) _onPause(paused);
}

void SdlInputSource::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (_onFocus) _onFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases arriving while unfocused never reach us: let go of everything now.
            _builder.ReleaseAllKeys();
            _builder.CancelAllTouches();
            // Later motion or up events of these fingers then find no entry and are ignored, so a
            // cancelled touch is not moved or ended again. Such a finger counts again only after a
            // new down event.
            _fingerIds.clear();
            if (_onFocus) _onFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        // Maximizing a minimized window also makes it visible, so it ends the pause just as
        // restoring does.
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: SetWindowSize(event.window.data1, event.window.data2); break;
        default: break;
    }
}

void SdlInputSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: _builder.RequestQuit(); break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const KeyCode key = MapKey(event.key.keysym.sym);
            // SDL_TEXTINPUT carries no backspace or return, so these characters are added from the
            // key events. This happens before the repeat check, so holding Backspace keeps sending
            // "\b".
            if (down && (key == KeyCode::Backspace)) _builder.AppendText("\b");
            if (down && (key == KeyCode::Return || key == KeyCode::KeypadEnter)) _builder.AppendText("\n");
            // Auto-repeat events are skipped, as the key has been down all along and must not be
            // pressed anew.
            if (event.key.repeat == 0) _builder.SetKey(key, down);
            break;
        }
        case SDL_TEXTINPUT: _builder.AppendText(event.text.text); break;
        case SDL_MOUSEMOTION:
            UpdateWindowSize(event.motion.windowID);
            _builder.SetMousePosition(WindowPointToPixels(static_cast<float>(event.motion.x),
                                                          static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            UpdateWindowSize(event.button.windowID);
            // The position is taken from the click itself, so a press is recorded together with
            // the place where it happened, even if no motion event came before it.
            _builder.SetMousePosition(WindowPointToPixels(static_cast<float>(event.button.x),
                                                          static_cast<float>(event.button.y)));
            const int button = MapMouseButton(event.button.button);
            if (button >= 0) _builder.SetKey(MouseKey(button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped ("natural") scrolling SDL reports the opposite sign. Multiplying by -1
            // undoes this: a preciseY of -1 becomes +1, away from the user.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            _builder.AddScroll(Vector2(event.wheel.preciseX, event.wheel.preciseY) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(event); break;
        default: break;
    }
}

void SdlInputSource::Poll(RawInputState& out) {
    // Without the video subsystem there is no queue to read, but the flush below still runs and
    // fills the caller's state.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The listener sees each event first, including kinds that HandleEvent ignores, and
            // cannot hold an event back.
            if (_listener) _listener(event);
            HandleEvent(event);
        }
        // Asked again at each poll, so a touch device that appears or disappears during the run is
        // noticed.
        _builder.persistent().touchSupported = SDL_GetNumTouchDevices() > 0;
    }
    _builder.Flush(out);
}

}  // namespace kiln
