#pragma once

#include "engine/runtime/Engine.h"

#include <span>

namespace kiln::detail {

/// One of the engine's own phase hooks.
struct ModuleHook {
    Engine::Phase phase;
    const char* name;
    void (*run)();
};

/// The modules' per-frame work in frame order, installed by Engine::Initialise
/// before any hook of the program or a test (Engine.h lists the order).
std::span<const ModuleHook> ModuleHooks();

}  // namespace kiln::detail
