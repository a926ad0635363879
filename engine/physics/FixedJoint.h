#pragma once

#include "engine/physics/Joint.h"

namespace kiln {

/// Holds the two bodies in the relative pose they had when the joint was
/// built (or the joint's body in its world pose, without a connected body).
class FixedJoint final : public Joint {
    KILN_COMPONENT(FixedJoint, Joint);

public:
    FixedJoint() = default;

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(const detail::JointFrames& frames) override;
};

}  // namespace kiln
