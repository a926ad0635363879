/*
 * Supplies the Bullet constraint that locks two bodies together, using the bodies and frames
 * already computed by the caller.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/detail/PhysicsRecords.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

namespace kiln {

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(const detail::JointFrames& frames) {
    return std::make_unique<btFixedConstraint>(*frames.a, *frames.b, frames.frameA, frames.frameB);
}

}  // namespace kiln
