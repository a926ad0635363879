#pragma once

#include "actors/behaviours/BehaveBase.h"

#include <cstdint>

/// MOVE-stack behaviour that keeps the brain's best target inside a distance
/// band (10 to 30 world units): beyond the band it moves towards the target,
/// inside it moves away to the far edge, and it stands once past the band's
/// middle. Orders are re-issued after standing still 1.5 s in a moving
/// state. Updates only for a brain that is not NEUTRAL. Pausing or shutting
/// down stops the actor and returns to the unset state.
class BehaveMoveWithinRange final : public BehaveBase {
public:
    enum class STATE : std::int32_t {
        MWR_UNSET = 0,
        MWR_STANDING = 1,
        MWR_MOVING_TOWARDS = 2,
        MWR_MOVING_AWAY = 3,
        NUM_MWR_STATES = 4,
    };

    static constexpr float _cRangeMinDefault = 10.0f;
    static constexpr float _cRangeMaxDefault = 30.0f;
    static constexpr float _cTimeBeforePathRePlan = 1.5f;   // seconds

    BehaveMoveWithinRange() = default;

    bool _pShouldUpdate() const override;
    std::int32_t _pBehaviourType() const override;
    /// The band's middle from its edges; the data is not read.
    void InitialiseData(const std::vector<float>*) override;
    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
    void OnShutdown() override;
    void OnPause() override;
    void OnUnPause() override {}

    STATE _pState() const { return _stateCurrent; }
    void SwitchToState(STATE stateNew);

private:
    void UpdateUnset();
    void UpdateStanding();
    void UpdateMovingTowards();
    void UpdateMovingAway();
    void CreateMovementTowards();
    void CreateMovementAway();

    STATE _stateCurrent = STATE::MWR_UNSET;
    float _timerState = 0.0f;
    float _rangeMin = _cRangeMinDefault;
    float _rangeMax = _cRangeMaxDefault;
    float _rangeMid = 20.0f;
};
