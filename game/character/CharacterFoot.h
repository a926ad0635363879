#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {
class HingeJoint;
class Rigidbody;
}  // namespace kiln

class Character;

/// The wheel a Character rolls on: a ball of radius 0.4 on its own root
/// object (not under the character), joined to the torso body by a motorised
/// hinge about the foot's local x axis. A positive motor speed rolls it
/// forward along its local z axis.
///
/// Awake adds the rigid body, the sphere collider (static friction 0.5,
/// dynamic 2.0, combine Maximum) and the hinge (motor force 50, target 0, no
/// free spin, no collision with the torso). The character then hands itself
/// over with _pCharacter(), which places and joins the foot.
class CharacterFoot final : public kiln::Behaviour {
    KILN_COMPONENT(CharacterFoot, kiln::Behaviour);

public:
    static constexpr float STATIC_FRICTION = 0.5f;
    static constexpr float DYNAMIC_FRICTION = 2.0f;
    static constexpr float GROUNDED_RAY_DISTANCE = 0.2f;
    static constexpr float RADIUS = 0.4f;
    static constexpr float MOTOR_FORCE = 50.0f;
    // The engine caps joint motors at the body's maxAngularVelocity (7 rad/s by
    // default, only 2.8 units/s on this wheel): leave room for fast racers.
    static constexpr float MAX_ANGULAR_VELOCITY = 100.0f;   // rad/s

    Character* _pCharacter() const;
    /// Places the foot 0.39 up the character's up axis from its position, with
    /// its rotation, copies the torso's angular drag, joins the hinge to the
    /// torso and names the object "<character name> Foot".
    void _pCharacter(Character* character);

    kiln::Rigidbody* _pRigidbody() const;

    /// Running speed in world units per second; sets the hinge motor's target
    /// to speed x 360 / 2.5132742 degrees per second.
    void _pSpeed(float unitsPerSecond);
    /// The motor's target in degrees per second (not converted back).
    float _pSpeed() const;

    /// A ray straight down from 0.3 below the centre, 0.2 long, hits a collider
    /// that does not belong to the foot's own character.
    bool CheckGrounded() const;

protected:
    void Awake() override;

private:
    kiln::Ref<Character> _character;
    kiln::Ref<kiln::Rigidbody> _rigidbody;
    kiln::Ref<kiln::HingeJoint> _hingeJoint;
};
