/*
 * Keeps a joint's settings and its registration with the physics world, which owns the record
 * holding the live constraint and the last forces. Setters that affect how the joint is built
 * store the value and then call MarkChanged; the getters for force, torque and constraint read the
 * record and cope with its absence.
 */
#include "engine/physics/Joint.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace kiln {

using detail::PhysicsWorld;

void Joint::Reflect(TypeBuilder<Joint>& type) {
    type.Field("connectedBody", &Joint::_connectedBody)
        .Field("anchor", &Joint::_anchor)
        .Field("axis", &Joint::_axis)
        .Field("autoConfigureConnectedAnchor", &Joint::_autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &Joint::_connectedAnchor)
        .Field("breakForce", &Joint::_breakForce)
        .Field("breakTorque", &Joint::_breakTorque)
        .Field("enableCollision", &Joint::_enableCollision);
}

// CreateConstraint is still pure virtual while this constructor runs, so the constraint has to be
// built later.
Joint::Joint() { PhysicsWorld::Get().AddJoint(*this); }

Joint::~Joint() { PhysicsWorld::Get().RemoveJoint(*this); }

Rigidbody* Joint::connectedBody() const { return _connectedBody.Get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    MarkChanged();
}

void Joint::SetAnchor(Vector3 anchor) {
    if (!KILN_ASSERT(anchor.IsFinite(), "Joint::SetAnchor takes a finite point")) return;
    _anchor = anchor;
    MarkChanged();
}

void Joint::SetAxis(Vector3 axis) {
    // Only non-finite axes are refused; length is not checked, and the vector is stored without
    // normalizing.
    if (!KILN_ASSERT(axis.IsFinite(), "Joint::SetAxis takes a finite axis")) return;
    _axis = axis;
    MarkChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
    _autoConfigureConnectedAnchor = autoConfigure;
    MarkChanged();
}

void Joint::SetConnectedAnchor(Vector3 anchor) {
    if (!KILN_ASSERT(anchor.IsFinite(), "Joint::SetConnectedAnchor takes a finite point")) return;
    _connectedAnchor = anchor;
    // An explicit anchor and automatic placement exclude each other: left on, the automatic mode
    // would replace the point just set.
    _autoConfigureConnectedAnchor = false;
    MarkChanged();
}

void Joint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    MarkChanged();
}

Vector3 Joint::currentForce() const { return _record ? _record->force : Vector3::zero(); }

Vector3 Joint::currentTorque() const { return _record ? _record->torque : Vector3::zero(); }

// A constraint can exist in the record while it is out of the simulation, so inWorld is tested
// too; callers such as HingeJoint::angle then get nullptr and report 0.
btTypedConstraint* Joint::constraint() const { return _record && _record->inWorld ? _record->constraint.get() : nullptr; }

void Joint::MarkChanged() { PhysicsWorld::Get().MarkJointChanged(*this); }

}  // namespace kiln
