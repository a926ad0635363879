#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector3.h"

#include <cmath>
#include <memory>

class btTypedConstraint;

namespace kiln {

class Rigidbody;

namespace detail {
class PhysicsWorld;
struct JointFrames;
struct JointRecord;
}  // namespace detail

/// Base of the joints (HingeJoint, FixedJoint): a link between the Rigidbody
/// on the joint's own object and `connectedBody`, or the world when that is
/// absent.
///
/// The joint is built at the next physics step (or query) from the poses at
/// that moment: `anchor` (local to the joint's object, scaled like its
/// transform) and `axis` (local direction) fix where and about what it acts;
/// with autoConfigureConnectedAnchor (the default) the connected anchor is
/// placed where the anchor is then, and `connectedAnchor` reports it in the
/// connected body's local frame (world coordinates without one). Changing the
/// connected body, anchors or axis rebuilds the joint from the poses of the
/// next step. Without a Rigidbody on its object the joint does nothing (one
/// warning). While either body is inactive the joint is suspended.
///
/// A joint whose force (N) exceeds breakForce or whose torque (N m) exceeds
/// breakTorque after a step breaks: behaviours on its object that implement
/// IJointBreakReceiver get OnJointBreak(breakForce) after the step, and the
/// joint is destroyed at the end of the frame. Both limits are infinite by
/// default. The joined bodies do not collide unless enableCollision is set.
class Joint : public Component {
    KILN_COMPONENT(Joint, Component);

public:
    ~Joint() override;

    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return _anchor; }
    void SetAnchor(Vector3 anchor);
    /// A zero axis counts as the local x axis.
    Vector3 axis() const { return _axis; }
    void SetAxis(Vector3 axis);
    bool autoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    Vector3 connectedAnchor() const { return _connectedAnchor; }
    /// Also switches autoConfigureConnectedAnchor off.
    void SetConnectedAnchor(Vector3 anchor);

    float breakForce() const { return _breakForce; }
    void SetBreakForce(float newtons) {
        if (KILN_ASSERT(!std::isnan(newtons), "Joint::SetBreakForce takes a number (infinity: unbreakable)")) _breakForce = newtons;
    }
    float breakTorque() const { return _breakTorque; }
    void SetBreakTorque(float newtonMetres) {
        if (KILN_ASSERT(!std::isnan(newtonMetres), "Joint::SetBreakTorque takes a number (infinity: unbreakable)"))
            _breakTorque = newtonMetres;
    }
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    /// Force and torque the joint applied to its own body in the last step
    /// (N, N m, world axes); zero before the first step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    static void Reflect(TypeBuilder<Joint>& type);

protected:
    Joint();
    /// The library constraint for the frames the world computed.
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(const detail::JointFrames& frames) = 0;
    /// Before every physics step while the joint is in the simulation.
    virtual void PrepareStep(btTypedConstraint& constraint, float stepSeconds) {
        (void)constraint;
        (void)stepSeconds;
    }
    /// The live constraint, or nullptr while the joint is not simulated.
    btTypedConstraint* constraint() const;
    void MarkChanged();

private:
    friend class detail::PhysicsWorld;
    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor;
    Vector3 _axis{1.0f, 0.0f, 0.0f};
    bool _autoConfigureConnectedAnchor = true;
    Vector3 _connectedAnchor;
    float _breakForce = Mathf::Infinity;
    float _breakTorque = Mathf::Infinity;
    bool _enableCollision = false;
    detail::JointRecord* _record = nullptr;  // owned by the physics world
};

}  // namespace kiln
