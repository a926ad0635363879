#pragma once

#include "game/input/CharacterInput.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include "game/data/GameEnums.h"

namespace kiln {
class NavMeshAgent;
}

class AISettings;
class Character;

/// A bot's stick and jump: it follows a nav mesh path to its own point on
/// the finish line, with a wander from its AISettings on top, and jumps at
/// jump links.
///
/// The agent (`_navMeshAgent`, on the bot) only plans: the input never lets
/// it move or turn the body, and feeds it the torso's position and velocity
/// every frame. Each enable restarts a random start delay (AISettings) during
/// which the stick stays at zero; then the bot re-plans in its first moving
/// frame and every RECALCULATE_PATH_INTERVAL seconds after, and at once after
/// every teleport of its character. The stick is the direction of the
/// agent's desired velocity plus the wander scaled by the torso's speed over
/// the agent's (none at a standstill, all of it at full speed). A jump is
/// asked for when the character is grounded and the agent stands on a
/// jump-across link.
///
/// Settings come from the assets named below, by skill level; a missing
/// asset is reported once, naming it, and the bot runs on default settings
/// (no delay, no wander). A bot without a character or agent logs an error
/// and gives no input. Main thread only.
class AIInput final : public CharacterInput {
    KILN_COMPONENT(AIInput, CharacterInput);

public:
    static constexpr float RECALCULATE_PATH_INTERVAL = 1.0f;   // seconds
    static constexpr const char* AI_SETTINGS_RESOURCE_PATH__NOOB = "AISettings_Noob";
    static constexpr const char* AI_SETTINGS_RESOURCE_PATH__NORMAL = "AISettings_Normal";
    static constexpr const char* AI_SETTINGS_RESOURCE_PATH__PRO = "AISettings_Pro";

    eSkillLevel _pSkillLevel() const { return _skillLevel; }
    /// Stores the level and loads its settings (Normal for any unknown value).
    void _pSkillLevel(eSkillLevel level) override;

    /// The settings in use (never null once created).
    AISettings* _pAISettings() const { return _aiSettings.Get(); }
    /// Where the bot is heading, taken from the finish line before its first frame.
    kiln::Vector3 _pPathFindingDestination() const { return _pathFindingDestination; }
    /// Seconds of start delay left.
    float _pEnableCountdown() const { return _enableCountdown; }
    /// Where in the noise this bot's wander runs (drawn at creation, 0..99999).
    float _pMovementDriftSeed() const { return _movementDriftSeed; }

    static void Reflect(kiln::TypeBuilder<AIInput>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RecalculatePath();
    void OnTeleported();
    void WarpAgentToTorso();
    void UpdateMovement(kiln::NavMeshAgent& agent, kiln::Vector3 torsoVelocity);
    kiln::Vector3 TorsoPosition() const;
    kiln::Vector3 TorsoVelocity() const;

    // Template data.
    kiln::Ref<Character> _character;
    kiln::Ref<kiln::NavMeshAgent> _navMeshAgent;

    // Run time.
    kiln::Ref<AISettings> _aiSettings;
    float _recalculatePathTimer = 0.0f;
    float _enableCountdown = 0.0f;
    float _movementDriftSeed = 0.0f;
    kiln::Vector3 _pathFindingDestination;
    eSkillLevel _skillLevel = eSkillLevel::Normal;
    kiln::Subscription _teleportedSubscription;
};
