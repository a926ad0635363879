#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

namespace kiln {

namespace {

KeyCode FromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

KeyCode MouseKey(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
        default: return KeyCode::None;
    }
}

void WindowSize(Uint32 windowId, int& w, int& h) {
    w = 1;
    h = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    else if (SDL_Window* focus = SDL_GetMouseFocus()) SDL_GetWindowSize(focus, &w, &h);
}

void SetKey(RawInputState& state, KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    const int i = static_cast<int>(key);
    state.held.set(i, down);
    if (down) state.pressedThisFrame.set(i);
    else state.releasedThisFrame.set(i);
}

}  // namespace

void SdlInputSource::Poll(RawInputState& state) {
    std::erase_if(state.fingers, [](const auto& f) { return !f.down; });
    for (auto& f : state.fingers) f.began = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: state.quitRequested = true; break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) SetKey(state, FromSdl(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP: SetKey(state, FromSdl(e.key.keysym.sym), false); break;
            case SDL_TEXTINPUT: state.text += e.text.text; break;
            case SDL_MOUSEMOTION: {
                int w, h;
                WindowSize(e.motion.windowID, w, h);
                state.mousePosition = Vector2(static_cast<float>(e.motion.x), static_cast<float>(h - 1 - e.motion.y));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int w, h;
                WindowSize(e.button.windowID, w, h);
                state.mousePosition = Vector2(static_cast<float>(e.button.x), static_cast<float>(h - 1 - e.button.y));
                SetKey(state, MouseKey(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL:
                state.scrollDelta = state.scrollDelta + Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int w, h;
                WindowSize(0, w, h);
                const Vector2 pos(e.tfinger.x * static_cast<float>(w), (1.0f - e.tfinger.y) * static_cast<float>(h));
                const int id = static_cast<int>(e.tfinger.fingerId);
                auto it = std::find_if(state.fingers.begin(), state.fingers.end(), [&](const auto& f) { return f.fingerId == id; });
                if (e.type == SDL_FINGERDOWN) {
                    if (it == state.fingers.end()) state.fingers.push_back({id, pos, true, true, 1});
                } else if (it != state.fingers.end()) {
                    it->position = pos;
                    if (e.type == SDL_FINGERUP) it->down = false;
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: if (_onFocus) _onFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: if (_onFocus) _onFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: if (_onPause) _onPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: if (_onPause) _onPause(false); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

}  // namespace kiln
