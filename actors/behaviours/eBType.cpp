/*
 * Registers eBType's names during static initialisation; the numbers must match the enum.
 */
#include "actors/behaviours/eBType.h"

#include "engine/core/FieldCodec.h"

namespace {

const bool kBTypeRegistered = kiln::RegisterEnum<eBType>(
    "eBType", {{"MOVE", 0}, {"ATTACK", 1}, {"MISC", 2}, {"ROOT", 3}, {"NUM_BTYPE", 4}});

}  // namespace
