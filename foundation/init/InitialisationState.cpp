/*
 * Registers the state names and their numbers with the engine during static initialisation.
 */
#include "foundation/init/InitialisationState.h"

#include "engine/core/FieldCodec.h"

namespace {
const bool kInitialisationStateRegistered = kiln::RegisterEnum<InitialisationState>(
    "InitialisationState", {{"WAITING_TO_START", 0}, {"INITIALISING", 1}, {"FINISHED", 2}});
}  // namespace
