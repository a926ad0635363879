#include "engine/physics/HingeJoint.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/PhysicsRegistration.h"

#include <algorithm>

namespace kiln {

namespace {

// The hinge turns about the z axis of its frames.
btVector3 WorldAxis(const btHingeConstraint& h) {
    return h.getRigidBodyA().getCenterOfMassTransform().getBasis() * h.getAFrame().getBasis().getColumn(2);
}

// Spin of body A about the axis relative to body B, rad/s: what the motor drives.
float RelativeSpin(const btHingeConstraint& h) {
    return (h.getRigidBodyA().getAngularVelocity() - h.getRigidBodyB().getAngularVelocity()).dot(WorldAxis(h));
}

// Keeps both bodies from falling asleep. A body already awake with no rest
// time counted needs nothing (activate would write the same state).
void WakeBody(btRigidBody& body) {
    if (body.getActivationState() != ACTIVE_TAG || body.getDeactivationTime() != btScalar(0)) body.activate(true);
}

void Wake(btHingeConstraint& h) {
    WakeBody(h.getRigidBodyA());
    WakeBody(h.getRigidBodyB());
}

}  // namespace

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& type) {
    type.Field("useMotor", &HingeJoint::_useMotor)
        .Field("motor", &HingeJoint::_motor)
        .Field("useLimits", &HingeJoint::_useLimits)
        .Field("limits", &HingeJoint::_limits)
        .Field("useSpring", &HingeJoint::_useSpring)
        .Field("spring", &HingeJoint::_spring);
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(const detail::JointFrames& frames) {
    _sent = Sent();  // a new constraint has none of the settings yet
    return std::make_unique<btHingeConstraint>(*frames.a, *frames.b, frames.frameA, frames.frameB, false);
}

void HingeJoint::PrepareStep(btTypedConstraint& constraint, float stepSeconds) {
    auto& h = static_cast<btHingeConstraint&>(constraint);
    // The library keeps what it is given: send the limit and the motor only
    // when they differ from what was sent last.
    float low = 1.0f, high = -1.0f;  // low above high: free
    if (_useLimits) {
        low = std::clamp(std::min(_limits.min, _limits.max), -180.0f, 180.0f) * Mathf::Deg2Rad;
        high = std::clamp(std::max(_limits.min, _limits.max), -180.0f, 180.0f) * Mathf::Deg2Rad;
    }
    if (!_sent.limit || low != _sent.low || high != _sent.high) {
        h.setLimit(low, high);
        _sent.limit = true;
        _sent.low = low;
        _sent.high = high;
    }
    if (_useMotor) {
        const float target = _motor.targetVelocity * Mathf::Deg2Rad;
        // Bullet caps the motor's impulse per step: torque x step time.
        const float maxImpulse = std::max(_motor.force, 0.0f) * stepSeconds;
        bool drive = true;
        if (_motor.freeSpin) {
            const float spin = RelativeSpin(h);
            drive = target >= 0.0f ? spin < target : spin > target;  // only ever speeds the joint up
        }
        if (!_sent.motor || drive != _sent.drive || target != _sent.target || maxImpulse != _sent.maxImpulse) {
            h.enableAngularMotor(drive, target, maxImpulse);
            _sent.motor = true;
            _sent.drive = drive;
            _sent.target = target;
            _sent.maxImpulse = maxImpulse;
        }
        if (target != 0.0f) Wake(h);
    } else if (!_sent.motor || _sent.drive) {
        h.enableMotor(false);
        _sent.motor = true;
        _sent.drive = false;
    }
    if (_useSpring) {
        const float error = _spring.targetPosition * Mathf::Deg2Rad - h.getHingeAngle();
        const float torque = _spring.spring * error - _spring.damper * RelativeSpin(h);
        const btVector3 axis = WorldAxis(h);
        h.getRigidBodyA().applyTorque(axis * torque);
        h.getRigidBodyB().applyTorque(axis * -torque);
        if (torque != 0.0f) Wake(h);
    }
}

float HingeJoint::angle() const {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    return h ? h->getHingeAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint::velocity() const {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    return h ? RelativeSpin(*h) * Mathf::Rad2Deg : 0.0f;
}

void detail::RegisterHingeJoint() {
    RegisterRecord<JointMotor>("JointMotor", [](auto& r) {
        r.Field("targetVelocity", &JointMotor::targetVelocity)
            .Field("force", &JointMotor::force)
            .Field("freeSpin", &JointMotor::freeSpin);
    });
    RegisterRecord<JointLimits>("JointLimits",
                                [](auto& r) { r.Field("min", &JointLimits::min).Field("max", &JointLimits::max); });
    RegisterRecord<JointSpring>("JointSpring", [](auto& r) {
        r.Field("spring", &JointSpring::spring)
            .Field("damper", &JointSpring::damper)
            .Field("targetPosition", &JointSpring::targetPosition);
    });
}

}  // namespace kiln
