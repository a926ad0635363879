/*
 * Keeps one sleep timeout in a ContextSlot and mirrors it to SDL's screen saver while a window is
 * open. Set stores before it calls Apply, because Apply reads the stored value back; Reset takes
 * the same path.
 */
#include "engine/platform/SleepTimeout.h"

#include "engine/render/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <SDL.h>

namespace kiln::SleepTimeout {

namespace {

struct TimeoutState {
    int timeout = SystemSetting;
};

int& Current() {
    static ContextSlot<TimeoutState> state;
    return state.Get().timeout;
}

void Apply() {
    if (!Window::isOpen()) return;
    if (keepsScreenOn()) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}


}  // namespace

int value() { return Current(); }

void Set(int timeout) {
    Current() = timeout < SystemSetting ? SystemSetting : timeout;
    Apply();
}

bool keepsScreenOn() { return Current() == NeverSleep; }

void Reset() { Set(SystemSetting); }

}  // namespace kiln::SleepTimeout
