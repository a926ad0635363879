#pragma once

#include "engine/physics/Collider.h"  // Collision needs both whole
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <vector>

namespace kiln::detail {

/// Room the dispatch reuses from step to step (owned by the physics world).
struct ContactDispatchBuffers {
    std::vector<ContactTarget> targets;
    Collision collision;
};

/// Makes the trigger and collision calls for `events` (see Physics.h, step
/// 5), to the behaviours whose types override the hook. Every call may
/// destroy anything: once a component came or went, each target and collider
/// is looked up again by id before its call, and dead ones are skipped.
void DispatchContactEvents(const std::vector<ContactEvent>& events, const std::vector<ContactSample>& samples,
                           ContactDispatchBuffers& buffers);

}  // namespace kiln::detail
