#include "engine/platform/SleepTimeout.h"

#include "engine/render/Window.h"
#include "engine/runtime/Engine.h"

#include <SDL.h>

namespace kiln::SleepTimeout {

namespace {

int& Current() {
    static int timeout = SystemSetting;
    return timeout;
}

void Apply() {
    if (!Window::isOpen()) return;
    if (keepsScreenOn()) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

const bool kResetRegistered = [] {
    Engine::RegisterStaticReset([] { Reset(); });
    return true;
}();

}  // namespace

int value() { return Current(); }

void Set(int timeout) {
    Current() = timeout < SystemSetting ? SystemSetting : timeout;
    Apply();
}

bool keepsScreenOn() { return Current() == NeverSleep; }

void Reset() { Set(SystemSetting); }

}  // namespace kiln::SleepTimeout
