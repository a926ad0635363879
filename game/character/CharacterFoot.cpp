/*
 * Builds and drives the ball a Character rolls on. Awake creates the body, collider and hinge and
 * keeps references to the body and hinge; the character setter then moves the foot into place and
 * connects the hinge to the torso. Awake has to come first, since the setter skips the body and
 * hinge steps while those references are empty. Speed is written as the hinge motor's target, and
 * the ground check casts a short ray that passes over the character's own colliders.
 */
#include "game/character/CharacterFoot.h"

#include "game/character/Character.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
// Tied to RADIUS: 2 pi x 0.4 = 2.5132742. If the radius changes, this must change too, or the
// motor speed no longer matches the distance rolled per turn.
constexpr float kCircumference = 2.5132742f;   // 2 pi x RADIUS
constexpr float kPlacementHeight = 0.39f;
// The ray starts inside the 0.4 ball and ends 0.3 + 0.2 = 0.5 below the centre, so ground counts
// up to 0.1 under the ball's lowest point.
constexpr float kRayStartBelowCentre = 0.3f;
}  // namespace

void CharacterFoot::Awake() {
    kiln::GameObject& go = gameObject();
    kiln::Rigidbody* body = go.AddComponent<kiln::Rigidbody>();
    body->SetMaxAngularVelocity(MAX_ANGULAR_VELOCITY);
    _rigidbody = body;

    auto* material = kiln::ScriptableObject::CreateInstance<kiln::PhysicMaterial>();
    material->SetStaticFriction(STATIC_FRICTION);
    material->SetDynamicFriction(DYNAMIC_FRICTION);
    material->SetFrictionCombine(kiln::PhysicMaterialCombine::Maximum);
    auto* sphere = go.AddComponent<kiln::SphereCollider>();
    sphere->SetRadius(RADIUS);
    sphere->SetSharedMaterial(material);

    kiln::HingeJoint* hinge = go.AddComponent<kiln::HingeJoint>();
    hinge->SetUseMotor(true);
    hinge->SetMotor({0.0f, MOTOR_FORCE, false});
    hinge->SetEnableCollision(false);
    _hingeJoint = hinge;
}

Character* CharacterFoot::_pCharacter() const { return _character.Get(); }

void CharacterFoot::_pCharacter(Character* character) {
    _character = kiln::Ref<Character>(character);
    // Null only clears the reference: pose, hinge connection and object name stay as they were.
    if (!character) return;
    kiln::Transform& own = transform();
    const kiln::Transform& other = character->transform();
    own.SetPositionAndRotation(other.position() + other.up() * kPlacementHeight, other.rotation());
    kiln::Rigidbody* torso = character->_pTorsoRigidbody();
    // The body takes the new pose before the hinge is connected below, so the joint is made with
    // the foot already in place.
    if (kiln::Rigidbody* body = _rigidbody.Get()) {
        body->SetPosition(own.position());
        body->SetRotation(own.rotation());
        if (torso) body->SetAngularDrag(torso->angularDrag());
    }
    if (kiln::HingeJoint* hinge = _hingeJoint.Get()) hinge->SetConnectedBody(torso);
    gameObject().SetName(character->gameObject().name() + " Foot");
}

kiln::Rigidbody* CharacterFoot::_pRigidbody() const { return _rigidbody.Get(); }

void CharacterFoot::_pSpeed(float unitsPerSecond) {
    kiln::HingeJoint* hinge = _hingeJoint.Get();
    if (!hinge) return;
    // Start from the current motor and change only the target, so the force and free-spin setting
    // from Awake survive.
    kiln::JointMotor motor = hinge->motor();
    // Units per second become turns per second, then degrees: 5 units/s gives 5 x 360 / 2.5132742,
    // about 716 degrees/s, which is also what the getter returns.
    motor.targetVelocity = unitsPerSecond * 360.0f / kCircumference;
    hinge->SetMotor(motor);
}

float CharacterFoot::_pSpeed() const {
    const kiln::HingeJoint* hinge = _hingeJoint.Get();
    return hinge ? hinge->motor().targetVelocity : 0.0f;
}

bool CharacterFoot::CheckGrounded() const {
    const kiln::Vector3 origin = transform().position() - kiln::Vector3::up() * kRayStartBelowCentre;
    const Character* own = _character.Get();
    // The racer's own body is not ground (nor, by the query's rule, triggers);
    // a collider being destroyed is passed over too.
    const auto notGround = [own](const kiln::Collider& collider) {
        // True makes the query pass the collider over. Without a character the ownership test
        // below is false, so a live collider is not skipped.
        if (!kiln::Ref<const kiln::Collider>(&collider).Get()) return true;
        return own && Character::GetCharacter(&collider) == own;
    };
    return kiln::Physics::RaycastAny(origin, -kiln::Vector3::up(), GROUNDED_RAY_DISTANCE, notGround);
}
