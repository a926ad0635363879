#pragma once

#include "game/character/CharacterFace.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/runtime/Routine.h"

#include "game/data/GameEnums.h"
#include "game/tournament/Entrant.h"
#include "game/tournament/eCharacterType.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Animation;
class Animator;
class Camera;
class Collider;
class Component;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
enum class ForceMode : int;
}  // namespace kiln
namespace kiln::platform {
class HumanoidRagdoll;
}

class AnimationEventForwarder;
class CharacterFoot;
class CharacterHatBehaviour;
class CharacterModelManager;
class ICharacterInput;
class ICharacterSpine;
class IRespawnPoint;

/// One racer: a torso body from the template plus a ball foot built at
/// creation (CharacterFoot, its own root object) joined by a motorised hinge.
/// Each physics step it probes the ground, turns the foot towards the input's
/// stick and spins the hinge motor; in the air it steers the foot's horizontal
/// velocity. Each frame it jumps on request, checks for a fall below KILL_Y and
/// feeds the animator. It also owns its look (model variant, colour, hat,
/// face), the finish reaction, push-backs and visibility.
///
/// Seams to other parts of the game:
///  - the input (`_input`) is a kiln::Behaviour implementing ICharacterInput;
///    absent means no steering, jump or push-back;
///  - the last checkpoint is a kiln::Behaviour implementing IRespawnPoint;
///  - the finish line registers its transform with _pFinishLine();
///  - the model's spine is a kiln::Behaviour implementing ICharacterSpine.
///
/// Fields are template data; the model holder, face, trophy and overhead
/// marker are expected in every template (a warning names a missing one; a
/// model holder without any model variant is an error, and the racer then
/// races without a model). A model variant that carries its own CharacterFace
/// (on its head) replaces `_face` once it is chosen.
/// Main thread only; times are game time unless noted.
class Character final : public kiln::Behaviour {
    KILN_COMPONENT(Character, kiln::Behaviour);

public:
    static constexpr const char* TAG = "Character";
    static constexpr float KILL_Y = -50.0f;
    static constexpr float MIN_TIME_BETWEEN_JUMPS = 0.1f;
    static constexpr float COLLISION_COOLDOWN = 0.5f;   // real seconds
    static constexpr float COLLISION_PUSHBACK_FORCE = 8.0f;
    static constexpr float NEAR_FINISH_LINE_DIST_SQRD = 50.0f;
    static constexpr float Y_OF_NO_RETURN = -1.0f;
    static constexpr float DISTANCE_ABOVE_GROUND_TO_RESPAWN = 5.0f;

    /// Raised at the end of every Teleport.
    kiln::Event<> _OnTeleported;
    /// Raised when _pName changes to a different string.
    kiln::Event<Character&> _OnNameChanged;
    /// Raised every time _pColor is set, changed or not.
    kiln::Event<Character&> _OnColorChanged;
    /// Raised when the character first drops below KILL_Y. Without a listener
    /// the character respawns itself at once; a listener decides instead.
    kiln::Event<Character&> _OnFell;

    /// Every live character, in creation order. Handles; a new world starts empty.
    static const std::vector<kiln::Ref<Character>>& _pAllCharacters();

    /// The finish line's transform (push-backs stop near it); null when none.
    static kiln::Transform* _pFinishLine();
    static void _pFinishLine(kiln::Transform* finishLine);

    /// The character of a foot found on the component's object or its
    /// ancestors, else a Character there, else null.
    static Character* GetCharacter(const kiln::Component* component);
    /// The first live character standing for this very entrant object.
    static Character* GetCharacter(const Entrant* entrant);
    /// Enables or disables the input of every live character that has one.
    static void SetAllCharacterInputsEnabled(bool enabled);

    bool _pIsGrounded() const { return _isGrounded; }
    kiln::Rigidbody* _pTorsoRigidbody() const;
    CharacterFoot* _pFoot() const;

    /// The input Behaviour (implements ICharacterInput), or null.
    kiln::Behaviour* _pInput() const;

    /// The last checkpoint entered (implements IRespawnPoint), or null. A
    /// Behaviour that is not a respawn point is refused with an assert.
    kiln::Component* _pLastCheckpoint() const;
    void _pLastCheckpoint(kiln::Behaviour* checkpoint);

    kiln::Transform* _pIntroCamTrans() const;
    kiln::Transform* _pFinishCamTrans() const;
    kiln::Behaviour* _pOverHeadMarker() const;

    eCharacterType _pType() const { return _type; }
    void _pType(eCharacterType type) { _type = type; }
    bool _pHasFinished() const { return _hasFinished; }

    /// Whether the model's spine is enabled (false without one).
    bool _pPenguinPhysicsEnabled() const;
    void _pPenguinPhysicsEnabled(bool enabled);

    /// The model holder's local position relative to where it started.
    kiln::Vector3 _pModelOffset() const;
    void _pModelOffset(kiln::Vector3 offset);

    kiln::Color _pColor() const { return _color; }
    void _pColor(kiln::Color color);
    const std::string& _pName() const { return _name; }
    void _pName(const std::string& name);
    eHat _pHat() const { return _hat; }
    void _pHat(eHat hat);
    /// Both bodies kinematic (true) or dynamic (false).
    void _pIsKinematic(bool isKinematic);

    /// Setting also takes name, hat, skin colour and type from the entrant
    /// (a bot's input gets its skill level).
    const std::shared_ptr<Entrant>& _pEntrant() const { return _entrant; }
    void _pEntrant(std::shared_ptr<Entrant> entrant);

    float _pSpeedMultiplier() const { return _speedMultiplier; }
    void AddSpeedMultiplier(float multiplier);
    /// Divides; a result approximately 1 becomes exactly 1.
    void RemoveSpeedMultiplier(float multiplier);

    void Jump();
    /// A launch that peaks `height` units up; shows as a jump for one frame.
    void Spring(float height);
    void AddForce(kiln::Vector3 force, kiln::ForceMode mode);
    /// Foot 0.4 above `position`, torso moved with it, both facing world +z at rest.
    void Teleport(kiln::Vector3 position);
    /// Dynamic again, input back on (not after finishing), and 5 units above
    /// the last checkpoint's respawn point or the starting position.
    void RespawnAtLastCheckpoint();
    void Translate(kiln::Vector3 delta);
    /// Yaw in degrees, zero pitch and roll, for both bodies and transforms.
    void SetYAngle(float angleDegrees);
    /// Only the first call counts.
    void SetFinished(bool didQualify);
    void Dance(float delaySeconds);
    void Sulk();
    void SetVisible(bool visible, float delaySeconds);
    void PlayTrophyCatchAnim(std::function<void()> onCatch);
    void PlayFinishCamera();
    void PlayIntroCamera(std::function<void()> onComplete);
    void ActivatePenguinPhysics();
    void DeactivatePenguinPhysics();
    void ActivateRagdoll();
    void OnReachedCheckpoint(kiln::Behaviour* checkpoint) { _pLastCheckpoint(checkpoint); }

    static void Reflect(kiln::TypeBuilder<Character>& type);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const kiln::Collision& collision) override;

private:
    ICharacterInput* Input() const;
    ICharacterSpine* Spine() const;
    void BuildFoot();
    void SetUpModel();
    void SetUpTrophy();
    void SetFace(CharacterFace::eExpression expression);
    void SetTrigger(int hash);
    void PlaySound(const char* id, kiln::Transform* follow);
    void PlaySoundAt(const char* id, kiln::Vector3 position);
    void CheckFall();
    void UpdateAnimator();
    bool ShouldPushBack(const kiln::Collision& collision, kiln::Vector3& outDirection) const;
    kiln::Routine DanceAfter(float delaySeconds);
    kiln::Routine SetVisibleAfter(bool visible, float delaySeconds);
    kiln::Routine TurnToCamera();
    kiln::Routine TrophyCatch(std::function<void()> onCatch);

    // Template data.
    float _jumpHeight = 1.0f;
    float _speed = 5.0f;
    float _angularSpeed = 360.0f;
    float _acceleration = 10.0f;
    kiln::Ref<kiln::Rigidbody> _torsoRigidbody;
    kiln::Ref<kiln::Behaviour> _input;
    kiln::Ref<kiln::Animation> _introCamAnim;
    kiln::Ref<kiln::Camera> _introCamCamera;
    kiln::Ref<AnimationEventForwarder> _introCamAnimationEventForwarder;
    kiln::Ref<kiln::Transform> _finishCamPivot;
    kiln::Ref<kiln::Animation> _finishCamAnim;
    kiln::Ref<kiln::Camera> _finishCamCamera;
    kiln::Ref<kiln::Behaviour> _overHeadMarker;
    kiln::Ref<CharacterModelManager> _characterModelManager;
    kiln::Ref<kiln::Transform> _trophy;
    kiln::Ref<CharacterFace> _face;

    // Run time.
    kiln::Vector3 _initialPosition;
    kiln::Ref<CharacterFoot> _foot;
    kiln::Vector3 _jumpVelocity;
    float _lastJumpTime = std::numeric_limits<float>::lowest();
    kiln::Ref<kiln::Animator> _animator;
    kiln::Ref<kiln::Camera> _camera;
    kiln::Ref<kiln::platform::HumanoidRagdoll> _ragdoll;
    kiln::Ref<kiln::SkinnedMeshRenderer> _renderer;
    kiln::Ref<kiln::Behaviour> _penguinPhysics;
    bool _isAirSpring = false;
    float _collisionStartTime = 0.0f;   // real seconds
    bool _isBelowYOfNoReturn = false;
    std::vector<kiln::Ref<CharacterHatBehaviour>> _hatBehaviours;
    bool _isFallen = false;
    kiln::MaterialPropertyBlock _mpbColor;
    bool _hasFinished = false;
    kiln::Vector3 _initModelPos;
    kiln::Ref<kiln::Transform> _trophyContainer;
    float _speedMultiplier = 1.0f;

    bool _isGrounded = false;
    kiln::InterfaceRef<IRespawnPoint> _lastCheckpoint;
    eCharacterType _type = eCharacterType::Player;
    kiln::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string _name;
    eHat _hat = eHat::None;
    std::shared_ptr<Entrant> _entrant;
    kiln::Subscription _introCamSubscription;

    // Animator parameter ids, hashed once per character.
    int _moveSpeedHash = 0;
    int _isGroundedHash = 0;
    int _isJumpHash = 0;
    int _defeatHash = 0;
    int _cheerHash = 0;
    int _catchHash = 0;
};
