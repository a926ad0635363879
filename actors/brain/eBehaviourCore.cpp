/*
 * Registers the behaviour kinds under their names, so that text in a blueprint can be matched to
 * an eBehaviourCore value.
 */
#include "actors/brain/eBehaviourCore.h"

#include "engine/core/FieldCodec.h"

namespace {

// Initialising this constant does the registering; names and numbers must match the enum, so
// change both together.
const bool kBehaviourCoreRegistered = kiln::RegisterEnum<eBehaviourCore>(
    "eBehaviourCore", {{"NONE", 0},
                       {"USE_DEFAULT", 1},
                       {"NO_CHANGE", 2},
                       {"ATTACK_RANGED_CORE", 3},
                       {"MOVE_WITHIN_RANGE", 4},
                       {"MOVE_TO_TARGET", 5},
                       {"ATTACK_MELEE_CORE", 6},
                       {"MOVE_TO_POSIITON", 7},
                       {"VCS_AT_NODE_DEFAULT", 8},
                       {"VCS_TRAVERS_LINK_DEFAULT", 9},
                       {"VCS_TRAVERS_LINK_WAIT_ON_THREAT", 10},
                       {"RETURN_HOME", 11},
                       {"NUM_BEHAVIOURS", 12}});

}  // namespace
