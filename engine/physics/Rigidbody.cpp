/*
 * Keeps a body's settings in component fields and carries changes over to the Bullet body that the
 * physics world holds for it. Setters check their argument, store it and, where the simulation
 * depends on it, ask the world to refresh the mass, mode, filter or shape. Motion calls first ask
 * Simulated for the Bullet body. When it returns null, reads fall back to the stored fields or the
 * Transform, velocities are still stored, and forces are dropped. Bullet places a body by its
 * centre of mass, so poses are converted through the frame kept in the body's record.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRegistration.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;
using Change = PhysicsWorld::BodyChange;

}  // namespace

// The centre of mass, the velocities and the sleep request are not registered here, so they are
// not among the reflected fields.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints)
        .Field("maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
        .Field("detectCollisions", &Rigidbody::_detectCollisions);
}

// Pairs with RemoveBody in the destructor; the record behind this body belongs to the world, not
// to the component.
Rigidbody::Rigidbody() { PhysicsWorld::Get().AddBody(*this); }

Rigidbody::~Rigidbody() { PhysicsWorld::Get().RemoveBody(*this); }

void Rigidbody::SetMass(float kilograms) {
    // The assert yields its condition, so a refused value leaves the old mass in place. The finite
    // test is needed as well because infinity passes the first comparison.
    if (!KILN_ASSERT(kilograms > 0.0f && std::isfinite(kilograms), "Rigidbody::SetMass takes a finite mass above 0 kg")) return;
    _mass = kilograms;
    PhysicsWorld::Get().RefreshBody(*this, Change::Mass);
}

void Rigidbody::SetDrag(float drag) {
    if (!KILN_ASSERT(drag >= 0.0f && std::isfinite(drag), "Rigidbody::SetDrag takes a finite drag of 0 or more")) return;
    // Only the field changes: unlike a new mass, a new drag requests no refresh.
    _drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!KILN_ASSERT(drag >= 0.0f && std::isfinite(drag), "Rigidbody::SetAngularDrag takes a finite drag of 0 or more")) return;
    _angularDrag = drag;
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    // Switching gravity goes through the same kind of refresh as a new mass.
    PhysicsWorld::Get().RefreshBody(*this, Change::Mass);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (_isKinematic == isKinematic) return;
    _isKinematic = isKinematic;
    // Cleared before the refresh, so whatever reads the stored velocities during the mode switch
    // finds zero. SetVelocity and SetAngularVelocity ignore kinematic bodies, so the fields stay
    // zero until the body is dynamic again.
    if (isKinematic) _velocity = _angularVelocity = Vector3::zero();
    PhysicsWorld::Get().RefreshBody(*this, Change::Mode);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (_detectCollisions == detect) return;
    _detectCollisions = detect;
    PhysicsWorld::Get().RefreshBody(*this, Change::Filter);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    // Must come before the lines below, which read the body's linear and angular factors after the
    // refresh.
    PhysicsWorld::Get().RefreshBody(*this, Change::Mass);
    const detail::BodyRecord* b = PhysicsWorld::Get().Record(*this);
    if (b && b->inWorld) {
        // Bullet applies the factors to forces and impulses but not to velocity a body already
        // has, so without this it would keep drifting along a newly frozen axis. A velocity of (3,
        // 2, 0) with factor (1, 0, 1) becomes (3, 0, 0).
        b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
        b->rb->setAngularVelocity(b->rb->getAngularVelocity() * b->rb->getAngularFactor());
    }
}

Vector3 Rigidbody::centerOfMass() const {
    // An explicit centre wins whether or not the body is simulated. Without one, the answer comes
    // from the record, and a body outside the simulation returns the stored field.
    if (_centerOfMassSet) return _centerOfMass;
    auto& self = const_cast<Rigidbody&>(*this);
    if (!PhysicsWorld::Get().Simulated(self)) return _centerOfMass;
    // The frame is the pose of Bullet's body in the object's local space, and Bullet puts a body's
    // origin at its centre of mass.
    return FromBt(PhysicsWorld::Get().Record(self)->frame.getOrigin());
}

void Rigidbody::SetCenterOfMass(Vector3 localPoint) {
    if (!KILN_ASSERT(localPoint.IsFinite(), "Rigidbody::SetCenterOfMass takes a finite point")) return;
    _centerOfMass = localPoint;
    // A flag rather than a special value marks the centre as set, so (0, 0, 0) is a valid explicit
    // choice.
    _centerOfMassSet = true;
    PhysicsWorld::Get().RefreshBody(*this, Change::Shape);
}

void Rigidbody::ResetCenterOfMass() {
    _centerOfMassSet = false;
    _centerOfMass = Vector3::zero();
    PhysicsWorld::Get().RefreshBody(*this, Change::Shape);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    auto& self = const_cast<Rigidbody&>(*this);
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self)) return FromBt(rb->getCenterOfMassPosition());
    // Rotates and moves the local centre without scaling it, because centerOfMass is not scaled;
    // TransformPoint would not fit here.
    return transform().position() + transform().rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const {
    auto& self = const_cast<Rigidbody&>(*this);
    if (_isKinematic || !PhysicsWorld::Get().Simulated(self)) return Vector3::zero();
    // The record holds the inertia for 1 kg, so the mass scales it: 0.1 at 5 kg gives 0.5 kg m^2.
    return FromBt(PhysicsWorld::Get().Record(self)->unitInertia * _mass);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    // Only NaN is refused. Infinity is accepted and amounts to no cap, while a negative value
    // becomes 0.
    if (!KILN_ASSERT(!std::isnan(radiansPerSecond), "Rigidbody::SetMaxAngularVelocity takes a number")) return;
    _maxAngularVelocity = std::max(radiansPerSecond, 0.0f);
}

Vector3 Rigidbody::velocity() const {
    auto& self = const_cast<Rigidbody&>(*this);
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self)) return FromBt(rb->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!KILN_ASSERT(velocity.IsFinite(), "Rigidbody::SetVelocity takes a finite velocity") || _isKinematic) return;
    // Stored even while the body is simulated, although velocity() then answers from Bullet.
    _velocity = velocity;
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(*this)) {
        // Setting a velocity bypasses Bullet's own use of the factor, so frozen axes are masked by
        // hand. The activate call after it matters because Bullet does not move a sleeping body.
        rb->setLinearVelocity(ToBt(velocity) * rb->getLinearFactor());
        rb->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    auto& self = const_cast<Rigidbody&>(*this);
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self)) return FromBt(rb->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
    if (!KILN_ASSERT(angularVelocity.IsFinite(), "Rigidbody::SetAngularVelocity takes a finite angular velocity") || _isKinematic)
        return;
    // Clamping keeps the direction: with the default cap of 7, a spin of (0, 10, 0) is stored as
    // (0, 7, 0).
    _angularVelocity = Vector3::ClampMagnitude(angularVelocity, _maxAngularVelocity);
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(*this)) {
        rb->setAngularVelocity(ToBt(_angularVelocity) * rb->getAngularFactor());
        rb->activate(true);
    }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    auto& self = const_cast<Rigidbody&>(*this);
    // Despite its name, Bullet's function takes the offset from the centre of mass in world axes
    // and returns v + w x r. The fallback below computes the same from the stored values: a spin
    // of (0, 0, 2) and an offset of (3, 0, 0) add (0, 6, 0).
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self))
        return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
    return _velocity + Vector3::Cross(_angularVelocity, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
    auto& self = const_cast<Rigidbody&>(*this);
    // Bullet's pose is the object's pose times the frame, so multiplying by the inverse frame on
    // the right gives back the object's origin.
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self))
        return FromBt((rb->getCenterOfMassTransform() * PhysicsWorld::Get().Record(self)->frameInverse).getOrigin());
    return transform().position();
}

void Rigidbody::SetPosition(Vector3 position) {
    if (!KILN_ASSERT(position.IsFinite(), "Rigidbody::SetPosition takes a finite position")) return;
    Transform& t = transform();
    t.SetPosition(position);
    // The Transform is written first and read back, because Teleport takes a whole pose and only
    // the position is new.
    PhysicsWorld::Get().Teleport(*this, t.position(), t.rotation());
}

Quaternion Rigidbody::rotation() const {
    auto& self = const_cast<Rigidbody&>(*this);
    // The frame can turn Bullet's axes against the object's, so the rotation needs the inverse
    // frame just as the position does.
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self))
        return FromBt((rb->getCenterOfMassTransform() * PhysicsWorld::Get().Record(self)->frameInverse).getRotation());
    return transform().rotation();
}

void Rigidbody::SetRotation(Quaternion rotation) {
    if (!KILN_ASSERT(rotation.IsFinite(), "Rigidbody::SetRotation takes a finite rotation")) return;
    Transform& t = transform();
    t.SetRotation(rotation);
    PhysicsWorld::Get().Teleport(*this, t.position(), t.rotation());
}

// Only leaves a request in the record and moves nothing yet. Position and rotation have separate
// flags, so either can be requested without the other, and a repeated call overwrites the earlier
// target.
void Rigidbody::MovePosition(Vector3 position) {
    detail::BodyRecord* b = PhysicsWorld::Get().Record(*this);
    if (!KILN_ASSERT(position.IsFinite(), "Rigidbody::MovePosition takes a finite position") || !b) return;
    b->movePosition = position;
    b->hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    detail::BodyRecord* b = PhysicsWorld::Get().Record(*this);
    if (!KILN_ASSERT(rotation.IsFinite(), "Rigidbody::MoveRotation takes a finite rotation") || !b) return;
    // A finite quaternion need not have unit length, which a rotation target requires.
    b->moveRotation = rotation.normalized();
    b->hasMoveRotation = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!KILN_ASSERT(force.IsFinite(), "Rigidbody::AddForce takes a finite force") || _isKinematic) return;
    btRigidBody* rb = PhysicsWorld::Get().Simulated(*this);
    // Outside the simulation the force is lost, not queued, unlike a velocity, which is stored.
    if (!rb) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: 3 m/s^2 on a 2 kg body
            // is applied as 6 N.
            rb->applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Changes the velocity directly, whatever the mass, so velocity() shows it at once.
            // The factor keeps frozen axes still, which the force and impulse calls do by
            // themselves.
            rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!KILN_ASSERT(torque.IsFinite(), "Rigidbody::AddTorque takes a finite torque") || _isKinematic) return;
    btRigidBody* rb = PhysicsWorld::Get().Simulated(*this);
    if (!rb) return;
    const btVector3 t = ToBt(torque);
    // Inertia can differ from axis to axis, so multiplying by the mass would not cancel it as in
    // AddForce. The two modes that ignore inertia therefore add to the spin directly: 10 rad/s^2
    // over a 0.02 s step adds 0.2 rad/s.
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // The spin the acceleration gives over one step, whatever the inertia.
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor() * Time::fixedDeltaTime());
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!KILN_ASSERT(force.IsFinite() && position.IsFinite(), "Rigidbody::AddForceAtPosition takes a finite force and position") ||
        _isKinematic)
        return;
    btRigidBody* rb = PhysicsWorld::Get().Simulated(*this);
    if (!rb) return;
    const btVector3 f = ToBt(force);
    // Bullet wants the point as an offset from the centre of mass in world axes: a point at x = 2
    // with the centre at x = 0.5 gives an arm of 1.5.
    const btVector3 arm = ToBt(position) - rb->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            // The mass factor makes the centre gain exactly the given acceleration; the turning
            // part still depends on the inertia.
            rb->applyForce(f * _mass, arm);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // Goes through an impulse because writing the linear velocity alone would not turn the
            // body.
            rb->applyImpulse(f * _mass, arm);
            break;
    }
    rb->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* rb = PhysicsWorld::Get().Simulated(*this);
    if (!rb) {
        // Outside the simulation, sleep is only remembered, and never for a kinematic body.
        _sleepRequested = !_isKinematic;
        return;
    }
    if (_isKinematic) return;
    // Forces gathered for the next step are dropped too, or they would still be pending when the
    // body wakes.
    rb->clearForces();
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Also cancels a Sleep requested while the body was out of the simulation.
    _sleepRequested = false;
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(*this)) rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
    auto& self = const_cast<Rigidbody&>(*this);
    if (btRigidBody* rb = PhysicsWorld::Get().Simulated(self)) return rb->getActivationState() == ISLAND_SLEEPING;
    return _sleepRequested;
}

// The numbers repeat the enum values in the header and must change with them. The combined flags
// are sums: 14 = 2 + 4 + 8, 112 = 16 + 32 + 64 and 126 = 14 + 112.
void detail::RegisterRigidbody() {
    RegisterEnum<ForceMode>("ForceMode", {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}});
    RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                       {{"None", 0},
                                        {"FreezePositionX", 2},
                                        {"FreezePositionY", 4},
                                        {"FreezePositionZ", 8},
                                        {"FreezeRotationX", 16},
                                        {"FreezeRotationY", 32},
                                        {"FreezeRotationZ", 64},
                                        {"FreezePosition", 14},
                                        {"FreezeRotation", 112},
                                        {"FreezeAll", 126}},
                                       true);
}

}  // namespace kiln
