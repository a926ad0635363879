/*
 * Runs a racer from setup to finish on a chain of engine callbacks that share a few flags. Awake
 * builds the foot, joins the shared character list and then picks the model, whose parts the later
 * calls use. FixedUpdate refreshes _isGrounded and drives the foot; Update reads that flag for
 * jumps, then checks for falls and feeds the animator. A fall freezes the bodies until
 * RespawnAtLastCheckpoint releases them and hands over to Teleport. SetFinished latches
 * _hasFinished, which keeps the input off through later respawns, while delayed effects run as
 * routines beside the callbacks. Handles are tested where they are used, so a missing part drops
 * its own effect and leaves the rest working.
 */
#include "game/character/Character.h"

#include "game/character/CharacterFoot.h"
#include "game/character/CharacterHatBehaviour.h"
#include "game/character/CharacterModelManager.h"
#include "game/character/ICharacterInput.h"
#include "game/character/ICharacterSpine.h"
#include "game/character/IRespawnPoint.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/ragdoll/HumanoidRagdoll.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"

#include "foundation/physics/PhysicsHelper.h"
#include "game/data/GameData.h"
#include "presentation/sound/SoundFacade.h"
#include "presentation/widgets/AnimationEventForwarder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFootHeightAfterTeleport = 0.4f;
constexpr float kPushBackMinContactHeight = 0.5f;
constexpr float kFinishTurnDegreesPerSecond = 800.0f;
constexpr float kFinishTurnDoneDegrees = 0.01f;
constexpr float kTrophyDropHeight = 10.0f;
constexpr float kTrophyDropRate = 4.0f;   // of the drop per second
constexpr float kTrophyCatchDelay = 0.5f;
// Compared with the squared stick length to spare a square root: 0.01 means a deflection of 0.1,
// and a stick at or below that counts as released.
constexpr float kStickDeadZoneSqr = 0.01f;

std::vector<kiln::Ref<Character>>& AllCharacters() {
    static kiln::ContextSlot<std::vector<kiln::Ref<Character>>> all;
    return all.Get();
}

kiln::StaticRef<kiln::Transform>& FinishLine() {
    static kiln::StaticRef<kiln::Transform> finishLine;
    return finishLine;
}

int ColorPropertyId() {
    static const int id = kiln::Shader::PropertyToID("_Color");
    return id;
}

// Yaw of the hinge axis: unlike the Euler yaw it does not flip while the wheel
// rolls past a quarter turn.
float YawOfRightAxis(const kiln::Transform& t) {
    // A yaw of a about the up axis turns the right vector to (cos a, 0, -sin a), hence the negated
    // z. At 90 degrees right is (0, 0, -1), and atan2(1, 0) gives 90 back.
    const kiln::Vector3 right = t.right();
    return std::atan2(-right.z, right.x) * kiln::Mathf::Rad2Deg;
}

kiln::Quaternion Yaw(float degrees) { return kiln::Quaternion::Euler(0.0f, degrees, 0.0f); }

}  // namespace

void Character::Reflect(kiln::TypeBuilder<Character>& type) {
    type.Field("_jumpHeight", &Character::_jumpHeight)
        .Field("_speed", &Character::_speed)
        .Field("_angularSpeed", &Character::_angularSpeed)
        .Field("_acceleration", &Character::_acceleration)
        .Field("_torsoRigidbody", &Character::_torsoRigidbody)
        .Field("_input", &Character::_input)
        .Field("_introCamAnim", &Character::_introCamAnim)
        .Field("_introCamCamera", &Character::_introCamCamera)
        .Field("_introCamAnimationEventForwarder", &Character::_introCamAnimationEventForwarder)
        .Field("_finishCamPivot", &Character::_finishCamPivot)
        .Field("_finishCamAnim", &Character::_finishCamAnim)
        .Field("_finishCamCamera", &Character::_finishCamCamera)
        .Field("_overHeadMarker", &Character::_overHeadMarker)
        .Field("_characterModelManager", &Character::_characterModelManager)
        .Field("_trophy", &Character::_trophy)
        .Field("_face", &Character::_face);
}

// ---- class-wide -------------------------------------------------------------

const std::vector<kiln::Ref<Character>>& Character::_pAllCharacters() { return AllCharacters(); }

kiln::Transform* Character::_pFinishLine() { return FinishLine().Get(); }

void Character::_pFinishLine(kiln::Transform* finishLine) { FinishLine() = kiln::Ref<kiln::Transform>(finishLine); }

// The foot is a root object of its own, so climbing from it never reaches the Character. That is
// why a CharacterFoot is looked for first and its back link followed; the plain ancestor search
// serves the parts under the racer itself.
Character* Character::GetCharacter(const kiln::Component* component) {
    if (!component) return nullptr;
    const kiln::GameObject& go = component->gameObject();
    if (const CharacterFoot* foot = go.GetComponentInParent<CharacterFoot>(true)) return foot->_pCharacter();
    return go.GetComponentInParent<Character>(true);
}

// Compares object identity, so two entrants with equal data stay distinct. A null entrant matches
// the first live character that has none assigned.
Character* Character::GetCharacter(const Entrant* entrant) {
    for (const kiln::Ref<Character>& ref : AllCharacters()) {
        Character* character = ref.Get();
        if (character && character->_entrant.get() == entrant) return character;
    }
    return nullptr;
}

// Acts once on the characters in the list at this moment. One created afterwards keeps the input
// state from its template, and a later RespawnAtLastCheckpoint can switch a single input back on.
void Character::SetAllCharacterInputsEnabled(bool enabled) {
    for (const kiln::Ref<Character>& ref : AllCharacters()) {
        Character* character = ref.Get();
        if (!character) continue;
        if (kiln::Behaviour* input = character->_input.Get()) input->SetEnabled(enabled);
    }
}

// ---- creation ---------------------------------------------------------------

void Character::Awake() {
    _moveSpeedHash = kiln::Animator::StringToHash("MOVE_SPEED_f");
    _isGroundedHash = kiln::Animator::StringToHash("IS_GROUNDED_b");
    _isJumpHash = kiln::Animator::StringToHash("IS_JUMP_b");
    _defeatHash = kiln::Animator::StringToHash("DEFEAT_t");
    _cheerHash = kiln::Animator::StringToHash("CHEER_t");
    _catchHash = kiln::Animator::StringToHash("Catch");

    // Hats are gathered once, before the model is set up. _pHat switches just the objects in this
    // list, so a hat added under the racer later needs its own entry here.
    _mpbColor = kiln::MaterialPropertyBlock();
    for (CharacterHatBehaviour* hat : gameObject().GetComponentsInChildren<CharacterHatBehaviour>(true))
        _hatBehaviours.emplace_back(hat);

    // The launch speed depends on _jumpHeight alone and is worked out once, so changing the height
    // after Awake has no effect on Jump. A result that is not finite is kept out of _jumpVelocity,
    // because it would otherwise be added to both bodies.
    const float launch = PelkoPhysics::PhysicsHelper::GetInitialVelocityToAchieveTrajectoryHeight(_jumpHeight);
    if (std::isfinite(launch)) {
        _jumpVelocity = kiln::Vector3::up() * launch;
    } else {
        kiln::Debug::LogWarning("[Character] Awake: _jumpHeight of " + gameObject().name() + " gives no jump", this);
    }

    BuildFoot();
    AllCharacters().emplace_back(this);
    SetUpModel();

    // Taken once; TurnToCamera uses this camera even if another becomes the main one later.
    _camera = kiln::Camera::main();
    // Both cameras start switched off, and nothing in this class turns them on: PlayIntroCamera
    // and PlayFinishCamera just run the animations. Whoever shows a camera has to enable it.
    if (kiln::Camera* cam = _introCamCamera.Get()) cam->SetEnabled(false);
    if (kiln::Camera* cam = _finishCamCamera.Get()) cam->SetEnabled(false);

    if (kiln::Behaviour* marker = _overHeadMarker.Get()) marker->gameObject().SetActive(true);
    else kiln::Debug::LogWarning("[Character] Awake: no _overHeadMarker on " + gameObject().name(), this);

    if (kiln::Animator* animator = _animator.Get()) {
        // Idlers start at different points so they are out of step.
        if (animator->GetCurrentAnimatorStateInfo(0).IsName("HappyIdle"))
            animator->Play("HappyIdle", 0, kiln::Random::value());
    }

    // The face is checked and blanked after SetUpModel, since a chosen model may have replaced
    // _face with its own. Done earlier, the blank expression would go to the replaced face.
    if (!_face) kiln::Debug::LogWarning("[Character] Awake: no _face on " + gameObject().name(), this);
    SetFace(CharacterFace::eExpression::Blank);
    SetUpTrophy();
}

void Character::BuildFoot() {
    if (!_torsoRigidbody)
        kiln::Debug::LogWarning("[Character] Awake: no _torsoRigidbody on " + gameObject().name(), this);
    kiln::GameObject* go = kiln::GameObject::Create("Foot");
    CharacterFoot* foot = go->AddComponent<CharacterFoot>();
    _foot = foot;
    // This back link is what lets GetCharacter get from a hit on the foot to its racer.
    foot->_pCharacter(this);
    go->SetTag(TAG);
}

void Character::SetUpModel() {
    CharacterModelManager* holder = _characterModelManager.Get();
    if (!holder) {
        kiln::Debug::LogWarning("[Character] Awake: no _characterModelManager on " + gameObject().name(), this);
        return;
    }
    // The base for _pModelOffset, recorded before a model is chosen so that offsets also work when
    // no variant is found.
    _initModelPos = holder->transform().localPosition();
    // Start as null so that a failed setup leaves nothing stale: the handles below are assigned
    // either way, and their users skip null ones.
    kiln::Animator* animator = nullptr;
    kiln::platform::HumanoidRagdoll* ragdoll = nullptr;
    kiln::SkinnedMeshRenderer* renderer = nullptr;
    kiln::Behaviour* spine = nullptr;
    if (!holder->TrySetupCharacterModel(animator, ragdoll, renderer, spine)) {
        // The racer still races, unseen; the template needs fixing.
        kiln::Debug::LogError("[Character] Awake: " + gameObject().name() + ": the model holder '" +
                                  holder->gameObject().name() + "' has no model variant in _models; racing without a model",
                              this);
    } else if (kiln::GameObject* model = holder->_pChosenModel()) {
        // Each variant may carry its own face on its own head.
        if (CharacterFace* face = model->GetComponentInChildren<CharacterFace>(true)) _face = face;
        if (!animator)
            kiln::Debug::LogWarning("[Character] Awake: " + gameObject().name() + ": model '" + model->name() +
                                        "' has no Animator; it will not animate",
                                    this);
    }
    // The handles must be stored before the calls that follow. _pColor paints through _renderer
    // and ActivatePenguinPhysics works on _penguinPhysics; run earlier, both would miss the chosen
    // model.
    _animator = animator;
    _ragdoll = ragdoll;
    _renderer = renderer;
    _penguinPhysics = spine;
    _pColor(_color);   // the chosen model's renderer gets the colour
    ActivatePenguinPhysics();
    if (animator) animator->SetKeepAnimatorControllerStateOnDisable(true);
}

void Character::SetUpTrophy() {
    kiln::Transform* trophy = _trophy.Get();
    if (!trophy) {
        kiln::Debug::LogWarning("[Character] Awake: no _trophy on " + gameObject().name(), this);
        return;
    }
    // Puts an extra transform between the trophy and its former parent. TrophyCatch moves this
    // container for the drop, so the trophy keeps its own offset from the template instead of
    // having it overwritten.
    kiln::GameObject* container = kiln::GameObject::Create("Trophy Container");
    kiln::Transform& c = container->transform();
    c.SetParent(trophy->parent(), false);
    c.SetLocalPosition(kiln::Vector3::zero());
    c.SetLocalRotation(kiln::Quaternion::identity());
    c.SetLocalScale(kiln::Vector3::one());
    trophy->SetParent(&c, true);
    trophy->gameObject().SetActive(false);
    _trophyContainer = &c;
}

// The respawn place until a checkpoint is set. It is read in Start rather than Awake, so a
// position given to the racer in between counts as its starting place.
void Character::Start() { _initialPosition = transform().position(); }

void Character::OnDestroy() {
    auto& all = AllCharacters();
    // Drops dead handles along with this one. remove_if keeps the order of the rest, so the list
    // stays in creation order.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [this](const kiln::Ref<Character>& ref) { return !ref || ref.Get() == this; }),
              all.end());
}

// ---- per step and frame -----------------------------------------------------

void Character::FixedUpdate() {
    CharacterFoot* foot = _foot.Get();
    if (!foot) return;
    // Probed before the input check, so the flag stays current for a racer without an input.
    // Update and the animator read this result until the next physics step.
    _isGrounded = foot->CheckGrounded();
    if (!_input) return;
    // A switched-off input steers nothing: the racer brakes where it stands.
    const ICharacterInput* input = Input();
    const kiln::Vector2 stick = input && _input->isActiveAndEnabled() ? input->_pJoystick() : kiln::Vector2{};
    const bool steering = stick.x * stick.x + stick.y * stick.y > kStickDeadZoneSqr;
    const float dt = kiln::Time::deltaTime();
    kiln::Rigidbody* body = foot->_pRigidbody();

    float motorSpeed = 0.0f;
    if (steering) {
        // The stick angle runs counter-clockwise from +x, yaw runs clockwise from +z, so one is 90
        // minus the other. Stick (0, 1) is 90 degrees and gives yaw 0; stick (1, 0) is 0 degrees
        // and gives yaw 90.
        const float target = 90.0f - std::atan2(stick.y, stick.x) * kiln::Mathf::Rad2Deg;
        // Turns at a limited rate along the shorter way. With an _angularSpeed of 360 and a step
        // of 0.02 seconds, the foot turns at most 7.2 degrees per step.
        const float yaw = kiln::Mathf::MoveTowardsAngle(YawOfRightAxis(foot->transform()), target, _angularSpeed * dt);
        if (body) body->MoveRotation(Yaw(yaw));
        // Past the dead zone the stick gives a direction and no throttle: a light push runs at the
        // same motor speed as a full one.
        motorSpeed = _speed * _speedMultiplier;
    }
    // Set on each step, also with zero, because the motor would otherwise go on spinning at its
    // last speed after the stick is released.
    foot->_pSpeed(motorSpeed);
    // On the ground the rolling foot does the driving. Only in the air, where it has no grip, is
    // the velocity steered directly.
    if (_isGrounded || !body) return;

    const kiln::Vector3 v = body->velocity();
    // Normalised like the ground speed, so stick (0.3, 0.4) aims for the same air speed as (0.6,
    // 0.8). A released stick aims for zero and slows the racer in flight.
    const kiln::Vector3 target =
        steering ? kiln::Vector3{stick.x, 0.0f, stick.y}.normalized() * (_speed * _speedMultiplier) : kiln::Vector3::zero();
    kiln::Vector3 next = kiln::Vector3::MoveTowards(v, target, _acceleration * dt);
    // The target has no height, so MoveTowards would also pull the vertical speed towards zero.
    // Putting it back leaves gravity, jumps and springs alone.
    next.y = v.y;
    body->SetVelocity(next);
}

void Character::Update() {
    const ICharacterInput* input = Input();
    // _isGrounded changes only in physics steps, so several frames can still see it true after a
    // take-off. The minimum interval keeps those frames from launching again. _lastJumpTime starts
    // at the lowest float, so the first jump passes at time zero too.
    if (input && _input->isActiveAndEnabled() && input->_pJumpPressed() && _isGrounded &&
        kiln::Time::time() > _lastJumpTime + MIN_TIME_BETWEEN_JUMPS)
        Jump();
    CheckFall();
    UpdateAnimator();
}

void Character::CheckFall() {
    const float y = transform().position().y;
    // Re-arms the fall once the racer is above KILL_Y again. RespawnAtLastCheckpoint does not
    // touch the flag, so this line clears it on the first Update after the racer is brought back
    // up.
    if (_isFallen && y > KILL_Y) _isFallen = false;
    if (_isFallen || !(y < KILL_Y)) return;
    // Control and motion stop before anyone hears of the fall. RespawnAtLastCheckpoint undoes
    // both, so a listener that keeps the racer in play has to call it, at once or later. _isFallen
    // is already set by then, which keeps a frozen racer from being reported again each frame.
    if (kiln::Behaviour* input = _input.Get()) input->SetEnabled(false);
    _isFallen = true;
    _pIsKinematic(true);
    // A finished racer's result is settled: no listener gets to count this fall.
    if (_hasFinished || _OnFell.IsEmpty()) {
        RespawnAtLastCheckpoint();
        return;
    }
    _OnFell.Invoke(*this);
}

void Character::UpdateAnimator() {
    kiln::Animator* animator = _animator.Get();
    if (!animator) return;
    const ICharacterInput* input = Input();
    const CharacterFoot* foot = _foot.Get();
    animator->SetFloat(_moveSpeedHash, foot ? foot->_pSpeed() : 0.0f);
    animator->SetBool(_isGroundedHash, _isGrounded);
    animator->SetBool(_isJumpHash, (input && input->_pJumpPressed()) || _isAirSpring);
    // Spring can be called at any point between two animator updates. The flag waits until one has
    // passed it on and is then cleared, so a launch is neither missed nor shown twice.
    _isAirSpring = false;
}

void Character::LateUpdate() {
    if (kiln::Transform* pivot = _finishCamPivot.Get()) {
        // Undoes the heading the pivot picked up as the racer turned, leaving pitch and roll as
        // they are. It runs in LateUpdate so that turns made in this frame's Update are already
        // in.
        kiln::Vector3 euler = pivot->eulerAngles();
        euler.y = 0.0f;
        pivot->SetEulerAngles(euler);
    }
    const float y = transform().position().y;
    // Latches the fall sound to one play per descent: heights 0, -2, -3, 1, -2 play it twice. It
    // sounds at the point of crossing and does not follow the racer down.
    if (_isBelowYOfNoReturn && y > Y_OF_NO_RETURN) _isBelowYOfNoReturn = false;
    if (!_isBelowYOfNoReturn && y < Y_OF_NO_RETURN) {
        _isBelowYOfNoReturn = true;
        PlaySoundAt("FX_FALL", transform().position());
    }
}

// ---- push-back --------------------------------------------------------------

void Character::OnCollisionEnter(const kiln::Collision& collision) {
    kiln::Vector3 direction;
    if (!ShouldPushBack(collision, direction)) return;
    // The direction points from the racer to the contact, so its negative pushes away from the
    // obstacle. ShouldPushBack accepts only a direction of non-zero length, which makes
    // normalising it valid.
    AddForce(-direction.normalized() * COLLISION_PUSHBACK_FORCE, kiln::ForceMode::Impulse);
    // Recorded only when a push was given; refused contacts do not extend the cooldown.
    _collisionStartTime = kiln::Time::realtimeSinceStartup();
}

bool Character::ShouldPushBack(const kiln::Collision& collision, kiln::Vector3& outDirection) const {
    // Measured in real time, so slowed game time does not stretch it. After a push at 10.0, a
    // contact at 10.4 is refused (9.9 < 10.0) and one at 10.5 is accepted.
    if (kiln::Time::realtimeSinceStartup() - COLLISION_COOLDOWN < _collisionStartTime) return false;
    const kiln::Behaviour* input = _input.Get();
    if (!input || !input->isActiveAndEnabled()) return false;
    const kiln::Vector3 position = transform().position();
    if (const kiln::Transform* finish = _pFinishLine()) {
        // Squared distance again: 50 is a radius of about 7.07 units around the finish transform,
        // height included.
        if ((position - finish->position()).sqrMagnitude() <= NEAR_FINISH_LINE_DIST_SQRD) return false;
    }
    if (collision.contactCount() == 0) return false;
    const kiln::Vector3 point = collision.GetContact(0).point;
    // Contacts low on the racer, such as the floor or a small step, must not throw it back. Only
    // the first contact point is judged.
    if (!(point.y > position.y + kPushBackMinContactHeight)) return false;
    kiln::Vector3 d = point - position;
    d.y = 0.0f;
    if (d.sqrMagnitude() <= 0.0f) return false;   // straight above: no way to push
    // Measured on the flattened direction, so just the side the racer faces counts. A contact
    // exactly at its side, 90 degrees, is refused.
    if (!(kiln::Vector3::Angle(transform().forward(), d) < 90.0f)) return false;
    outDirection = d;
    return true;
}

// ---- properties -------------------------------------------------------------

kiln::Rigidbody* Character::_pTorsoRigidbody() const { return _torsoRigidbody.Get(); }
CharacterFoot* Character::_pFoot() const { return _foot.Get(); }
kiln::Behaviour* Character::_pInput() const { return _input.Get(); }
kiln::Component* Character::_pLastCheckpoint() const { return _lastCheckpoint.component(); }

void Character::_pLastCheckpoint(kiln::Behaviour* checkpoint) {
    // Assigned first, so the assert can test whether the handle found the interface. Null is
    // allowed and makes later respawns use _initialPosition.
    _lastCheckpoint = checkpoint;
    KILN_ASSERT(!checkpoint || _lastCheckpoint, "give a Behaviour implementing IRespawnPoint");
}

kiln::Transform* Character::_pIntroCamTrans() const {
    const kiln::Camera* cam = _introCamCamera.Get();
    return cam ? &cam->transform() : nullptr;
}

kiln::Transform* Character::_pFinishCamTrans() const {
    const kiln::Camera* cam = _finishCamCamera.Get();
    return cam ? &cam->transform() : nullptr;
}

kiln::Behaviour* Character::_pOverHeadMarker() const { return _overHeadMarker.Get(); }

bool Character::_pPenguinPhysicsEnabled() const {
    const kiln::Behaviour* spine = _penguinPhysics.Get();
    return spine && spine->enabled();
}

void Character::_pPenguinPhysicsEnabled(bool enabled) {
    if (kiln::Behaviour* spine = _penguinPhysics.Get()) spine->SetEnabled(enabled);
}

kiln::Vector3 Character::_pModelOffset() const {
    const CharacterModelManager* holder = _characterModelManager.Get();
    return holder ? holder->transform().localPosition() - _initModelPos : kiln::Vector3::zero();
}

// Counted from the initial position, not from the current one: setting (0, 1, 0) twice raises the
// model by one unit, not two.
void Character::_pModelOffset(kiln::Vector3 offset) {
    if (CharacterModelManager* holder = _characterModelManager.Get())
        holder->transform().SetLocalPosition(_initModelPos + offset);
}

void Character::_pColor(kiln::Color color) {
    // Stored even while there is no renderer, so SetUpModel can pass the same value on when the
    // model arrives.
    _color = color;
    if (kiln::SkinnedMeshRenderer* renderer = _renderer.Get()) {
        _mpbColor.SetColor(ColorPropertyId(), color);
        renderer->SetPropertyBlock(_mpbColor);
    }
    _OnColorChanged.Invoke(*this);
}

void Character::_pName(const std::string& name) {
    if (name == _name) return;
    _name = name;
    _OnNameChanged.Invoke(*this);
}

void Character::_pHat(eHat hat) {
    _hat = hat;
    // Exactly the hats whose value matches end up active, so a value that none of them carries
    // leaves the racer bareheaded.
    for (const kiln::Ref<CharacterHatBehaviour>& ref : _hatBehaviours)
        if (CharacterHatBehaviour* behaviour = ref.Get()) behaviour->gameObject().SetActive(behaviour->_pHat() == hat);
}

void Character::_pIsKinematic(bool isKinematic) {
    if (kiln::Rigidbody* torso = _torsoRigidbody.Get()) torso->SetIsKinematic(isKinematic);
    if (CharacterFoot* foot = _foot.Get())
        if (kiln::Rigidbody* body = foot->_pRigidbody()) body->SetIsKinematic(isKinematic);
}

void Character::_pEntrant(std::shared_ptr<Entrant> entrant) {
    _entrant = std::move(entrant);
    // Clearing the entrant leaves name, hat, colour and type as the previous one set them.
    if (!_entrant) return;
    _pName(_entrant->_name);
    _pHat(_entrant->_hat);
    if (const GameData* data = GameData::_pInstance()) _pColor(data->GetSkinData(_entrant->_skin)._color);
    _type = _entrant->_characterType;
    if (_type == eCharacterType::AI)
        if (ICharacterInput* input = Input()) input->_pSkillLevel(_entrant->_skillLevel);
}

void Character::AddSpeedMultiplier(float multiplier) { _speedMultiplier *= multiplier; }

void Character::RemoveSpeedMultiplier(float multiplier) {
    if (!KILN_ASSERT(multiplier != 0.0f, "remove only a multiplier that was added")) return;
    _speedMultiplier /= multiplier;
    // Dividing can miss 1 by a rounding error; snapping keeps that from building up over many
    // boosts.
    if (kiln::Mathf::Approximately(_speedMultiplier, 1.0f)) _speedMultiplier = 1.0f;
}

// ---- motion -----------------------------------------------------------------

void Character::Jump() {
    // Jump itself checks neither ground nor interval; Update does. Recording the time here makes a
    // jump called from elsewhere count towards that interval too.
    _lastJumpTime = kiln::Time::time();
    AddForce(_jumpVelocity, kiln::ForceMode::VelocityChange);
}

void Character::Spring(float height) {
    PlaySound("FX_BOUNCE", &transform());
    const float launch = PelkoPhysics::PhysicsHelper::GetInitialVelocityToAchieveTrajectoryHeight(height);
    // Added to the current velocity, so a racer still falling at launch peaks below `height`.
    if (std::isfinite(launch)) AddForce(kiln::Vector3::up() * launch, kiln::ForceMode::VelocityChange);
    _isAirSpring = true;
}

void Character::AddForce(kiln::Vector3 force, kiln::ForceMode mode) {
    if (kiln::Rigidbody* torso = _torsoRigidbody.Get()) torso->AddForce(force, mode);
    if (CharacterFoot* foot = _foot.Get())
        if (kiln::Rigidbody* body = foot->_pRigidbody()) body->AddForce(force, mode);
}

void Character::Teleport(kiln::Vector3 position) {
    CharacterFoot* foot = _foot.Get();
    kiln::Rigidbody* torso = _torsoRigidbody.Get();
    const kiln::Vector3 footPosition = position + kiln::Vector3::up() * kFootHeightAfterTeleport;
    // The foot sets the shift for everything else. With the foot at (0, 1, 0) and a target of (10,
    // 0, 0), the foot goes to (10, 0.4, 0) and the offset is (10, -0.6, 0); root and torso move by
    // the same amount, which keeps the parts in place relative to each other.
    const kiln::Vector3 offset = foot ? footPosition - foot->transform().position() : position - transform().position();
    // Must be read before the transforms move. If the torso body followed its transform, adding
    // the offset afterwards would shift it twice.
    const kiln::Vector3 torsoPosition = torso ? torso->position() + offset : kiln::Vector3::zero();
    kiln::Rigidbody* footBody = foot ? foot->_pRigidbody() : nullptr;

    if (foot) foot->transform().SetPositionAndRotation(footPosition, kiln::Quaternion::identity());
    transform().SetPositionAndRotation(transform().position() + offset, kiln::Quaternion::identity());
    for (kiln::Rigidbody* body : {footBody, torso}) {
        if (!body) continue;
        // The bodies get their pose explicitly as well as the transforms, so physics goes on from
        // the new place, and zero velocities keep the old motion from carrying over.
        body->SetPosition(body == torso ? torsoPosition : footPosition);
        body->SetRotation(kiln::Quaternion::identity());
        body->SetVelocity(kiln::Vector3::zero());
        body->SetAngularVelocity(kiln::Vector3::zero());
    }
    if (ICharacterSpine* spine = Spine()) spine->ResetSpine(false);
    // Raised last, when bodies and spine are in their final state for the listeners.
    _OnTeleported.Invoke();
}

void Character::RespawnAtLastCheckpoint() {
    // Ends the freeze that CheckFall applied.
    _pIsKinematic(false);
    // A finished racer stays out of control; its result is already settled.
    if (!_hasFinished)
        if (kiln::Behaviour* input = _input.Get()) input->SetEnabled(true);
    const IRespawnPoint* point = _lastCheckpoint.Get();
    const kiln::Vector3 ground = point ? point->_pRespawnPosition() : _initialPosition;
    // The heights add up: for a respawn point at y = 2 the target is 7, and Teleport puts the foot
    // at 7.4, from where the racer drops to the ground.
    Teleport(ground + kiln::Vector3::up() * DISTANCE_ABOVE_GROUND_TO_RESPAWN);
}

// Moves the bodies by the same delta and keeps their velocities, unlike Teleport, so a running
// racer runs on.
void Character::Translate(kiln::Vector3 delta) {
    if (CharacterFoot* foot = _foot.Get())
        if (kiln::Rigidbody* body = foot->_pRigidbody()) body->MovePosition(body->position() + delta);
    if (kiln::Rigidbody* torso = _torsoRigidbody.Get()) torso->MovePosition(torso->position() + delta);
}

// Positions and velocities stay as they are. The spine is reset at the end, after both bodies and
// transforms have taken the new heading.
void Character::SetYAngle(float angleDegrees) {
    const kiln::Quaternion rotation = Yaw(angleDegrees);
    if (kiln::Rigidbody* torso = _torsoRigidbody.Get()) torso->SetRotation(rotation);
    transform().SetRotation(rotation);
    if (CharacterFoot* foot = _foot.Get()) {
        if (kiln::Rigidbody* body = foot->_pRigidbody()) body->SetRotation(rotation);
        foot->transform().SetRotation(rotation);
    }
    if (ICharacterSpine* spine = Spine()) spine->ResetSpine(false);
}

// ---- finish and presentation ------------------------------------------------

void Character::SetFinished(bool didQualify) {
    if (_hasFinished) return;
    // Nothing in this class clears this again. CheckFall and RespawnAtLastCheckpoint read it to
    // keep the racer out of play.
    _hasFinished = true;
    // With the input off, FixedUpdate stops turning the foot and sets the motor to zero, so
    // steering does not compete with TurnToCamera.
    if (kiln::Behaviour* input = _input.Get()) input->SetEnabled(false);
    if (didQualify) {
        Dance(0.0f);
        PlaySound("FX_WOOHOO", &transform());
    } else {
        Sulk();
    }
    if (kiln::Behaviour* marker = _overHeadMarker.Get()) marker->gameObject().SetActive(false);
    StartRoutine(TurnToCamera());
}

kiln::Routine Character::TurnToCamera() {
    const kiln::Camera* cam = _camera.Get();
    if (!cam) co_return;
    // The direction is taken once, so a camera that moves afterwards is not followed. Flattening
    // it keeps the racer upright, and the length check below rules out a camera straight overhead,
    // which gives no heading.
    kiln::Vector3 look = cam->transform().position() - transform().position();
    look.y = 0.0f;
    if (look.sqrMagnitude() <= 0.0f) co_return;
    const kiln::Quaternion target = kiln::Quaternion::LookRotation(look);
    // RotateTowards stops at the target instead of passing it, so the angle shrinks to the
    // threshold. At 800 degrees per second a half turn takes about 0.23 seconds.
    while (kiln::Quaternion::Angle(transform().rotation(), target) > kFinishTurnDoneDegrees) {
        transform().SetRotation(kiln::Quaternion::RotateTowards(transform().rotation(), target,
                                                                kFinishTurnDegreesPerSecond * kiln::Time::deltaTime()));
        co_await kiln::NextFrame{};
    }
}

void Character::Dance(float delaySeconds) { StartRoutine(DanceAfter(delaySeconds)); }

kiln::Routine Character::DanceAfter(float delaySeconds) {
    if (delaySeconds > 0.0f) co_await kiln::WaitSeconds{delaySeconds};
    SetTrigger(_cheerHash);
    SetFace(CharacterFace::eExpression::Happy);
}

void Character::Sulk() {
    SetTrigger(_defeatHash);
    SetFace(CharacterFace::eExpression::Sad);
}

void Character::SetVisible(bool visible, float delaySeconds) { StartRoutine(SetVisibleAfter(visible, delaySeconds)); }

// Pending calls do not cancel one another; the one whose delay ends last decides. Hiding after 2
// seconds and then asking to show after 1 shows the racer first and hides it later.
kiln::Routine Character::SetVisibleAfter(bool visible, float delaySeconds) {
    co_await kiln::WaitSeconds{delaySeconds};
    if (CharacterModelManager* holder = _characterModelManager.Get()) holder->gameObject().SetActive(visible);
    if (kiln::Behaviour* marker = _overHeadMarker.Get()) marker->gameObject().SetActive(visible);
}

void Character::PlayTrophyCatchAnim(std::function<void()> onCatch) { StartRoutine(TrophyCatch(std::move(onCatch))); }

// Takes the callback by value, so the routine's frame owns it across the waits; a reference could
// outlive the caller's object.
kiln::Routine Character::TrophyCatch(std::function<void()> onCatch) {
    SetFace(CharacterFace::eExpression::Surprised);
    SetTrigger(_catchHash);
    co_await kiln::WaitSeconds{kTrophyCatchDelay};
    if (kiln::Transform* trophy = _trophy.Get()) trophy->gameObject().SetActive(true);
    float t = 0.0f;
    for (;;) {
        // Both handles are looked up again after each wait, because either object may be gone by
        // then. In that case the drop ends early, but the face, the sound and onCatch still
        // follow.
        kiln::Transform* container = _trophyContainer.Get();
        kiln::Transform* trophy = _trophy.Get();
        if (!container || !trophy) break;
        const kiln::Transform* parent = container->parent();
        const kiln::Vector3 base = parent ? parent->position() : kiln::Vector3::zero();
        const kiln::Quaternion baseRotation = parent ? parent->rotation() : kiln::Quaternion::identity();
        // The height runs from 10 at t = 0 to 0 at t = 1. It is added along world up to the
        // parent's current position, so the trophy comes straight down even if the parent tilts,
        // and still meets a parent that moves.
        container->SetPosition(base + kiln::Vector3::up() * (kTrophyDropHeight * (1.0f - t)));
        container->SetRotation(kiln::Quaternion::identity());
        trophy->SetRotation(baseRotation);
        // The exact comparison works because std::min returns 1.0f itself once the sum reaches it.
        // Testing after the pose is set makes sure the landing position is applied.
        if (t == 1.0f) break;
        co_await kiln::NextFrame{};
        t = std::min(t + kTrophyDropRate * kiln::Time::deltaTime(), 1.0f);
    }
    SetFace(CharacterFace::eExpression::Happy);
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX("FX_WOOHOO", 0.0f);
    if (onCatch) onCatch();
}

void Character::PlayFinishCamera() {
    if (kiln::Animation* anim = _finishCamAnim.Get()) {
        anim->Rewind();
        anim->Play();
    }
}

void Character::PlayIntroCamera(std::function<void()> onComplete) {
    kiln::Animation* anim = _introCamAnim.Get();
    // Without the animation nothing starts and onComplete is not called. It also depends on the
    // forwarder, whose event is the one thing that triggers it.
    if (!anim) return;
    if (AnimationEventForwarder* forwarder = _introCamAnimationEventForwarder.Get()) {
        _introCamSubscription = forwarder->_OnComplete.Subscribe([this, onComplete = std::move(onComplete)] {
            const std::function<void()> done = onComplete;   // the subscription owns the capture
            // Released before the callback runs, so a callback that starts the intro again keeps
            // its new subscription. From here on only the local copy may be used, as the captures
            // are gone.
            _introCamSubscription.Reset();
            if (done) done();
        });
    }
    anim->Rewind();
    anim->Play();
}

void Character::ActivatePenguinPhysics() {
    kiln::Behaviour* spine = _penguinPhysics.Get();
    if (!spine) return;
    spine->SetEnabled(true);
    if (ICharacterSpine* reset = Spine()) reset->ResetSpine(true);
}

void Character::DeactivatePenguinPhysics() {
    if (kiln::Behaviour* spine = _penguinPhysics.Get()) spine->SetEnabled(false);
}

void Character::ActivateRagdoll() {
    kiln::platform::HumanoidRagdoll* ragdoll = _ragdoll.Get();
    // Without a ragdoll the racer keeps its animator and input. With one, the animator is switched
    // off first, so it does not go on posing the bones the ragdoll is to move.
    if (!ragdoll) return;
    if (kiln::Animator* animator = _animator.Get()) animator->SetEnabled(false);
    if (kiln::Behaviour* input = _input.Get()) input->SetEnabled(false);
    ragdoll->StartRagdoll();
}

// ---- helpers ----------------------------------------------------------------

ICharacterInput* Character::Input() const { return dynamic_cast<ICharacterInput*>(_input.Get()); }

// Null both without a spine and with one that lacks the interface. Such a Behaviour can still be
// enabled and disabled; it just gets no reset.
ICharacterSpine* Character::Spine() const { return dynamic_cast<ICharacterSpine*>(_penguinPhysics.Get()); }

void Character::SetFace(CharacterFace::eExpression expression) {
    if (CharacterFace* face = _face.Get()) face->_pExpression(expression);
}

void Character::SetTrigger(int hash) {
    if (kiln::Animator* animator = _animator.Get()) animator->SetTrigger(hash);
}

void Character::PlaySound(const char* id, kiln::Transform* follow) {
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX(id, follow, 0.0f);
}

void Character::PlaySoundAt(const char* id, kiln::Vector3 position) {
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX(id, position, 0.0f);
}
