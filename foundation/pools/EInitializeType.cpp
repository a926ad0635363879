/*
 * Static initialisation registers the enum's value names, whose numbers must stay equal to the
 * enum's.
 */
#include "foundation/pools/EInitializeType.h"

#include "engine/core/FieldCodec.h"

namespace {
const bool kEInitializeTypeRegistered = kiln::RegisterEnum<PelkoEngine::EInitializeType>(
    "PelkoEngine.EInitializeType", {{"AWAKE", 0}, {"START", 1}, {"MANUAL", 2}, {"INIT_FACADE", 3}});
}  // namespace
