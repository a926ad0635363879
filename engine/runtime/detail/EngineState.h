#pragma once

#include "engine/runtime/Engine.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln::detail {

struct PhaseHook {
    Engine::Phase phase;
    std::string name;
    std::function<void()> fn;
};

inline constexpr std::size_t kPhaseCount = static_cast<std::size_t>(Engine::Phase::Audio) + 1;
using PhaseHookList = std::vector<PhaseHook>;

/// The frame loop's own state, one per engine context.
struct EngineState {
    bool initialised = false;
    bool quitNotified = false;
    std::vector<PhaseHook> hooks;
    // Each phase's hooks in order, made again after the hooks change: a run
    // holds its list, so hooks added or removed meanwhile take effect with
    // the next run, and an unchanged frame copies nothing.
    std::array<std::shared_ptr<const PhaseHookList>, kPhaseCount> byPhase;
};

}  // namespace kiln::detail
