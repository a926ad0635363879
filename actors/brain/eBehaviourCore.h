#pragma once

#include <cstdint>

/// Behaviour kinds. The integer is what stacks, the pool, path nodes and
/// blueprints carry; blueprints name the kinds letter for letter (spelling
/// included). Registered with the type registry as "eBehaviourCore".
///   NONE: as a default the stack stays empty; pushed, the stack is emptied.
///   USE_DEFAULT: pushed, the stack returns to its default behaviour.
///   NO_CHANGE: no meaning; the factory rejects it.
enum class eBehaviourCore : std::int32_t {
    NONE = 0,
    USE_DEFAULT = 1,
    NO_CHANGE = 2,
    ATTACK_RANGED_CORE = 3,
    MOVE_WITHIN_RANGE = 4,
    MOVE_TO_TARGET = 5,
    ATTACK_MELEE_CORE = 6,
    MOVE_TO_POSIITON = 7,
    VCS_AT_NODE_DEFAULT = 8,
    VCS_TRAVERS_LINK_DEFAULT = 9,
    VCS_TRAVERS_LINK_WAIT_ON_THREAT = 10,
    RETURN_HOME = 11,
    NUM_BEHAVIOURS = 12,
};
