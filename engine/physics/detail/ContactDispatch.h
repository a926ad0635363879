#pragma once

#include "engine/physics/detail/ContactTracker.h"

#include <vector>

namespace kiln::detail {

/// Makes the trigger and collision calls for `events` (see Physics.h, step
/// 5). Every call may destroy anything: each target and collider is looked
/// up again by id before its call, and dead ones are skipped.
void DispatchContactEvents(const std::vector<ContactEvent>& events, const std::vector<ContactSample>& samples);

}  // namespace kiln::detail
