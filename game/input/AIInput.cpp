/*
 * Steers a character by letting a navigation agent plan the route while physics moves the body.
 * Awake stops the agent from moving the transform. Each Update feeds the torso's real position and
 * velocity to the agent, then turns the velocity the agent wants into a joystick direction with
 * some drift added. Start picks the goal, which RecalculatePath sends to the agent at intervals
 * and after teleports. Enabling restarts a delay during which the agent is held and no steering is
 * written.
 */
#include "game/input/AIInput.h"

#include "game/input/AISettings.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

#include "game/character/Character.h"
#include "game/race/FinishLine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A level without its own case gets the normal settings, so a new level needs a case here to use
// another asset.
const char* SettingsPath(eSkillLevel level) {
    switch (level) {
        case eSkillLevel::Noob: return AIInput::AI_SETTINGS_RESOURCE_PATH__NOOB;
        case eSkillLevel::Pro: return AIInput::AI_SETTINGS_RESOURCE_PATH__PRO;
        default: return AIInput::AI_SETTINGS_RESOURCE_PATH__NORMAL;
    }
}

// The character's template tuning, read through its registered fields (the
// character keeps them private); `fallback` when absent or not a number.
float CharacterTuning(const Character& character, const char* field, float fallback) {
    const kiln::Json value = kiln::Reflection::GetField(character, field);
    if (!value.is_number()) return fallback;
    const float number = value.get<float>();
    return std::isfinite(number) ? number : fallback;
}

bool IsFinite(kiln::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void AIInput::Reflect(kiln::TypeBuilder<AIInput>& type) {
    type.Field("_character", &AIInput::_character).Field("_navMeshAgent", &AIInput::_navMeshAgent);
}

// The level is stored even when its asset fails to load, so it then names the level asked for
// while default settings are in use. A start delay already counting down is not changed, as
// OnEnable has read it.
void AIInput::_pSkillLevel(eSkillLevel level) {
    _skillLevel = level;
    const char* path = SettingsPath(level);
    if (AISettings* settings = kiln::Resources::Load<AISettings>(path)) {
        _aiSettings = settings;
        return;
    }
    kiln::Debug::LogError(std::string("[AIInput] _pSkillLevel: no AISettings asset \"") + path +
                              "\" in the resources; the bot runs on default settings",
                          this);
    _aiSettings = kiln::ScriptableObject::CreateInstance<AISettings>();
}

void AIInput::Awake() {
    // Done before the reference check below, so settings are in place even when that check returns
    // early.
    _pSkillLevel(eSkillLevel::Normal);
    // Each bot hands its own seed to the settings, so bots of one level need not drift in step.
    _movementDriftSeed = kiln::Random::value() * 99999.0f;
    Character* character = _character.Get();
    kiln::NavMeshAgent* agent = _navMeshAgent.Get();
    if (!character || !agent) {
        kiln::Debug::LogError("[AIInput] Awake: _character and _navMeshAgent must both be set; the bot gives no input", this);
        return;
    }
    // The body is moved by physics; an agent that also wrote position or rotation would fight it.
    // The speeds come from the character so that the plan fits what the body can do, with the
    // agent's own values as the fallback.
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    agent->SetSpeed(CharacterTuning(*character, "_speed", agent->speed()));
    agent->SetAngularSpeed(CharacterTuning(*character, "_angularSpeed", agent->angularSpeed()));
    agent->SetAcceleration(CharacterTuning(*character, "_acceleration", agent->acceleration()));
    WarpAgentToTorso();
    _teleportedSubscription = character->_OnTeleported.Subscribe([this] { OnTeleported(); });
}

void AIInput::Start() {
    // The goal is read once, so a finish line that moves later is not followed.
    if (const FinishLine* finish = FinishLine::_pInstance()) {
        _pathFindingDestination = finish->GetPathFindingDestination();
    } else {
        // No goal: the bot heads for where it stands, so it waits in place.
        _pathFindingDestination = TorsoPosition();
        kiln::Debug::LogWarning("[AIInput] Start: no finish line in the scene; the bot stays where it is", this);
    }
}

void AIInput::OnEnable() {
    CharacterInput::OnEnable();
    // From zero, the first frame time subtracted makes the timer negative, so a path is requested
    // as soon as steering begins instead of a full interval later.
    _recalculatePathTimer = 0.0f;
    _enableCountdown = _aiSettings ? _aiSettings->GetStartDelay() : 0.0f;
    WarpAgentToTorso();
    if (kiln::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(true);
}

void AIInput::OnDisable() {
    CharacterInput::OnDisable();
    if (kiln::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
}

void AIInput::RecalculatePath() {
    kiln::NavMeshAgent* agent = _navMeshAgent.Get();
    // The teleport subscription made in Awake is not ended in OnDisable, so this can be reached
    // with the agent disabled and then does nothing.
    if (agent && agent->enabled()) agent->SetDestination(_pathFindingDestination);
}

void AIInput::OnTeleported() {
    // The agent moves first, so the new path starts where the character landed.
    WarpAgentToTorso();
    RecalculatePath();
}

void AIInput::WarpAgentToTorso() {
    if (kiln::NavMeshAgent* agent = _navMeshAgent.Get()) agent->Warp(TorsoPosition());
}

kiln::Vector3 AIInput::TorsoPosition() const {
    if (const Character* character = _character.Get())
        if (const kiln::Rigidbody* torso = character->_pTorsoRigidbody()) return torso->position();
    return transform().position();
}

kiln::Vector3 AIInput::TorsoVelocity() const {
    if (const Character* character = _character.Get())
        if (const kiln::Rigidbody* torso = character->_pTorsoRigidbody()) return torso->velocity();
    return {};
}

void AIInput::Update() {
    kiln::NavMeshAgent* agent = _navMeshAgent.Get();
    const Character* character = _character.Get();
    if (!agent || !character) return;

    const kiln::Vector3 torsoVelocity = TorsoVelocity();
    // A NaN or infinite velocity is not passed on; the agent is simply not given a new one this
    // frame.
    if (IsFinite(torsoVelocity)) agent->SetVelocity(torsoVelocity);
    agent->SetNextPosition(TorsoPosition());
    // Decided before the countdown is reduced, so the frame that brings it to zero still holds the
    // agent and steering begins on the next one.
    agent->SetIsStopped(_enableCountdown > 0.0f);

    if (_enableCountdown > 0.0f) {
        _enableCountdown -= kiln::Time::deltaTime();
        return;
    }
    UpdateMovement(*agent, torsoVelocity);
    // Jumps only from the ground and only on jump-across links; on other links the bot just keeps
    // steering.
    if (character->_pIsGrounded() && agent->isOnOffMeshLink() &&
        agent->currentOffMeshLinkData().linkType == kiln::OffMeshLinkType::LinkTypeJumpAcross)
        Jump();
}

void AIInput::UpdateMovement(kiln::NavMeshAgent& agent, kiln::Vector3 torsoVelocity) {
    // While a path is being worked out the timer stands still and the joystick is not written.
    if (agent.pathPending()) return;
    _recalculatePathTimer -= kiln::Time::deltaTime();
    if (_recalculatePathTimer < 0.0f) {
        _recalculatePathTimer = RECALCULATE_PATH_INTERVAL;
        RecalculatePath();
    }
    const kiln::Vector3 desired = agent.desiredVelocity();
    // Height is dropped, so world x and z become the stick's two axes. Normalising keeps the
    // direction and ignores how fast the agent wants to go.
    const kiln::Vector2 direction = kiln::Vector2(desired.x, desired.z).normalized();
    const float speed = agent.speed();
    // Drift grows with the torso's speed: at 3 with an agent speed of 6 half of it is added, at 6
    // or more all of it, and at a standstill none. An agent speed of zero skips the division.
    const float drift = speed > 0.0f ? std::min(torsoVelocity.magnitude() / speed, 1.0f) : 0.0f;
    const kiln::Vector2 wander = _aiSettings ? _aiSettings->GetMovementDrift(_movementDriftSeed) : kiln::Vector2();
    // The velocity arrives here unfiltered and a NaN passes through std::min, so it is caught here
    // and counts as no drift.
    _pJoystick(direction + wander * (std::isfinite(drift) ? drift : 0.0f));
}
