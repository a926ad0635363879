#pragma once

#include "engine/physics/Joint.h"

namespace kiln {

/// The motor of a hinge. `targetVelocity` in degrees per second (positive
/// turns the joint's body about the axis like Quaternion::AngleAxis, relative
/// to the connected body); `force` is the largest torque it may use, N m.
/// With freeSpin the motor only speeds the joint up, never brakes it.
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    bool freeSpin = false;
};

/// Angle range of a hinge, degrees in [-180, 180], min <= max.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

/// A spring towards `targetPosition` (degrees): torque = spring x error (per
/// radian) - damper x angular speed (rad/s).
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

/// A hinge: the two bodies keep the anchor points together and may only turn
/// about the axis relative to each other. angle() is 0 in the pose the joint
/// was built in and grows as the joint's body turns positively about the axis
/// relative to the connected body.
///
/// The motor, limits and spring may change at any time and act from the next
/// step; a changed motor wakes the bodies.
class HingeJoint final : public Joint {
    KILN_COMPONENT(HingeJoint, Joint);

public:
    HingeJoint() = default;

    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool use) { _useMotor = use; }
    JointMotor motor() const { return _motor; }
    void SetMotor(JointMotor motor) {
        if (KILN_ASSERT(std::isfinite(motor.targetVelocity) && std::isfinite(motor.force), "HingeJoint::SetMotor takes finite values"))
            _motor = motor;
    }

    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool use) { _useLimits = use; }
    JointLimits limits() const { return _limits; }
    void SetLimits(JointLimits limits) {
        if (KILN_ASSERT(std::isfinite(limits.min) && std::isfinite(limits.max), "HingeJoint::SetLimits takes finite angles"))
            _limits = limits;
    }

    bool useSpring() const { return _useSpring; }
    void SetUseSpring(bool use) { _useSpring = use; }
    JointSpring spring() const { return _spring; }
    void SetSpring(JointSpring spring) {
        if (KILN_ASSERT(std::isfinite(spring.spring) && std::isfinite(spring.damper) && std::isfinite(spring.targetPosition),
                        "HingeJoint::SetSpring takes finite values"))
            _spring = spring;
    }

    /// Degrees in [-180, 180]; 0 while the joint is not simulated.
    float angle() const;
    /// Degrees per second; 0 while the joint is not simulated.
    float velocity() const;

    static void Reflect(TypeBuilder<HingeJoint>& type);

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(const detail::JointFrames& frames) override;
    void PrepareStep(btTypedConstraint& constraint, float stepSeconds) override;

private:
    bool _useMotor = false;
    JointMotor _motor;
    bool _useLimits = false;
    JointLimits _limits;
    bool _useSpring = false;
    JointSpring _spring;
    // What the constraint was last given (PrepareStep sends only changes).
    struct Sent {
        bool limit = false;
        float low = 0.0f;
        float high = 0.0f;
        bool motor = false;
        bool drive = false;
        float target = 0.0f;
        float maxImpulse = 0.0f;
    };
    Sent _sent;
};

}  // namespace kiln
