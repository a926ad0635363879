/*
 * Registers the enum's names during static initialisation; the numbers must match the enum's
 * values.
 */
#include "foundation/scene/EUpdateType.h"

#include "engine/core/FieldCodec.h"

namespace {
const bool kEUpdateTypeRegistered = kiln::RegisterEnum<PelkoEngine::EUpdateType>(
    "PelkoEngine.EUpdateType", {{"UPDATE", 0}, {"FIXED_UPDATE", 1}, {"LATE_UPDATE", 2}, {"MANUAL", 3}});
}  // namespace
