#pragma once

#include "actors/behaviours/BehaveBase.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>

/// MOVE-stack behaviour that chases the brain's best target: it stands while
/// the target is within 0.5, moves towards it beyond that, stops again below
/// 2/3 of that range, and re-plans when the target drifts 1.0 from where it
/// was at the last order or when the actor has stood for 1.5 s. Updates only
/// for a brain that is not NEUTRAL. Pausing or shutting down stops the actor
/// and returns to the unset state.
class BehaveMoveToTarget final : public BehaveBase {
public:
    enum class eState : std::int32_t { MTT_UNSET = 0, MTT_STANDING = 1, MTT_MOVING_TOWARDS = 2, NUM_MTT_STATES = 3 };

    static constexpr float RANGE_DEFAULT = 0.5f;
    static constexpr float DISPLACEMENT_TARGET_BEFORE_PATH_REPLAN = 1.0f;
    static constexpr float TIME_BEFORE_PATH_REPLAN = 1.5f;   // seconds

    BehaveMoveToTarget() = default;

    bool _pShouldUpdate() const override;
    std::int32_t _pBehaviourType() const override;
    void InitialiseData(const std::vector<float>*) override {}
    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
    void OnShutdown() override;
    void OnPause() override;
    void OnUnPause() override {}

    eState _pState() const { return _stateCurrent; }
    void SwitchToState(eState stateNew);

private:
    void UpdateUnset();
    void UpdateStanding();
    void UpdateMovingTowards();
    void CreateMovementTowards();

    eState _stateCurrent = eState::MTT_UNSET;
    float _timerState = 0.0f;
    float _rangeToAimFor = RANGE_DEFAULT;
    float _replanDist = DISPLACEMENT_TARGET_BEFORE_PATH_REPLAN;
    kiln::Vector3 _posAtPathPlanTarget;
    kiln::Ref<PelkoActor::ActorLogicBase> _targetActor;   // not owned
};
