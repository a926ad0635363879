/*
 * Passes the chosen enum value, as its integer, to the engine's sleep setting once, in Awake.
 */
#include "foundation/scene/SetScreenSleepTimeout.h"

#include "engine/core/FieldCodec.h"
#include "engine/platform/SleepTimeout.h"

namespace {
// These numbers repeat the enum's values by hand, so change both together.
const bool kSleepTimeoutRegistered = kiln::RegisterEnum<SetScreenSleepTimeout::ESleepTimeout>(
    "SetScreenSleepTimeout.ESleepTimeout", {{"SYSTEM_SETTING", -2}, {"NEVER_SLEEP", -1}});
}  // namespace

void SetScreenSleepTimeout::Reflect(kiln::TypeBuilder<SetScreenSleepTimeout>& type) {
    type.Field("_sleepTimeout", &SetScreenSleepTimeout::_sleepTimeout);
}

void SetScreenSleepTimeout::Awake() { kiln::SleepTimeout::Set(static_cast<int>(_sleepTimeout)); }
