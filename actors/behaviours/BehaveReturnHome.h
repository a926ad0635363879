#pragma once

#include "actors/behaviours/BehaveBase.h"

#include "engine/core/math/Vector3.h"

#include <cstdint>

/// MOVE-stack behaviour that walks to the brain's home position. On arrival
/// it either hands the actor back to its spawner (_pDestroyOnArrival) or pops
/// itself and returns the MOVE stack to its default. A zero home counts as
/// not set and keeps it waiting. Pausing or shutting down stops the actor
/// and returns to the unset state.
class BehaveReturnHome final : public BehaveBase {
public:
    enum class STATE : std::int32_t { RH_UNSET = 0, RH_MOVING = 1, RH_FINISHED = 2, NUM_RH_STATES = 3 };

    BehaveReturnHome() = default;

    std::int32_t _pBehaviourType() const override;
    void InitialiseData(const std::vector<float>*) override {}
    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
    void OnShutdown() override;
    void OnPause() override;
    void OnUnPause() override {}

    void _pDestroyOnArrival(bool destroy) { _destroyOnArrival = destroy; }

    STATE _pState() const { return _stateCurrent; }
    void SwitchToState(STATE stateNew);

private:
    void UpdateUnset();
    void UpdateMoving();
    void CreateMovementTowards();

    STATE _stateCurrent = STATE::RH_UNSET;
    float _timerState = 0.0f;
    bool _destroyOnArrival = false;
    bool _hasMoved = false;
    kiln::Vector3 _homePos;
};
