#pragma once

#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

namespace detail {
class PhysicsWorld;
struct BodyRecord;
}  // namespace detail

/// How AddForce and AddTorque treat their vector. Force and Acceleration act
/// over the next physics step (newtons and m/s^2; N m and rad/s^2);
/// Impulse and VelocityChange act at once (N s and m/s; N m s and rad/s).
/// Force and Impulse divide by the mass (torques: by the inertia),
/// Acceleration and VelocityChange do not.
enum class ForceMode : int { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };

/// Axes along which a body may not move or turn, in world axes. Flags: combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (int(set) & int(flags)) == int(flags);
}

/// Puts its object under the physics simulation: gravity, forces, contacts
/// and joints move it, and after every physics step the engine writes the
/// new pose to its Transform. The colliders on the object and on its
/// descendants (down to the next Rigidbody) make its shape; its mass is spread
/// over them by volume.
///
/// A kinematic body (isKinematic) is moved only by the game: MovePosition and
/// MoveRotation set where it is at the end of the next physics step, and the
/// simulation gives it the velocity of that move, so it carries and pushes
/// dynamic bodies. Setting transform.position or Rigidbody::SetPosition
/// instead teleports the body (no push), for either kind.
///
/// Units: metres, kilograms, seconds, radians per second. Calls are allowed
/// at any time from the main thread (not from inside a physics step; the
/// engine calls no game code there). Values set while the object is inactive
/// are kept and apply when it becomes active.
class Rigidbody final : public Component {
    KILN_COMPONENT(Rigidbody, Component);

public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms, above 0; other values are refused with an assert.
    float mass() const { return _mass; }
    void SetMass(float kilograms);
    /// Linear drag: each step the velocity loses drag x step time of itself
    /// (0: none). Values below 0 are refused with an assert.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    /// The same for the angular velocity; 0.05 by default.
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    /// May change at any time; the switch keeps the pose and leaves joints in
    /// place. Becoming kinematic clears the velocity; becoming dynamic again
    /// keeps the velocity of the last MovePosition/MoveRotation move.
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    /// false: the body's colliders touch nothing (triggers included).
    bool detectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool detect);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    /// Centre of mass in the object's local frame (metres along its axes, not
    /// scaled). Computed from the colliders until set; setting it keeps the
    /// inertia computed about the computed centre.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    /// Principal moments of inertia, kg m^2 (0 for a kinematic body).
    Vector3 inertiaTensor() const;

    /// Cap on the angular speed in rad/s, 7 by default. Joint motors are capped too.
    float maxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    /// Velocity of the centre of mass, m/s. Setting it wakes the body; a
    /// kinematic body ignores it (its velocity comes from its moves).
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    /// rad/s about world axes (a positive angle turns as Quaternion::AngleAxis).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);
    /// Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    /// Pose of the object's origin as the simulation has it. Setting it
    /// teleports the body and its Transform at once.
    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);

    /// Where the body will be at the end of the next physics step. Kinematic
    /// bodies travel there with the matching velocity (carrying what stands
    /// on them); dynamic bodies are placed there at the start of the step and
    /// keep their velocity. A second call before the step replaces the first.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    /// World-space force through the centre of mass; wakes the body. No effect
    /// on kinematic bodies or while the object is inactive.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// The same, with the force given in the object's local axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: it pushes and turns the body.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    /// Sleep stops the body (velocities zero) until something touches it, a
    /// force or velocity is applied, or WakeUp; a body also falls asleep on
    /// its own after resting for a while. Kinematic bodies never sleep.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    static void Reflect(TypeBuilder<Rigidbody>& type);

private:
    friend class detail::PhysicsWorld;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _maxAngularVelocity = 7.0f;
    Vector3 _centerOfMass;
    bool _centerOfMassSet = false;
    // Kept while the body is out of the simulation; applied when it enters.
    Vector3 _velocity;
    Vector3 _angularVelocity;
    bool _sleepRequested = false;
    detail::BodyRecord* _record = nullptr;  // owned by the physics world
};

}  // namespace kiln
