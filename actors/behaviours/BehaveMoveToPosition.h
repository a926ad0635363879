#pragma once

#include "actors/behaviours/BehaveBase.h"

#include "engine/core/math/Vector3.h"

#include <cstdint>

/// MOVE-stack behaviour that walks to a point set by whoever pushed it and
/// then pops itself. A zero point counts as not set and keeps it waiting. It
/// may also end early when the owner's health changes or when the brain
/// holds a valid target. A pooled instance keeps the point (zero after
/// finishing) and both options from its last use unless they are set again.
/// Pausing or shutting down stops the actor and returns to the unset state.
class BehaveMoveToPosition final : public BehaveBase {
public:
    enum class STATE : std::int32_t { MTP_UNSET = 0, MTP_MOVING = 1, MTP_FINISHED = 2, NUM_MTP_STATES = 3 };

    BehaveMoveToPosition() = default;

    std::int32_t _pBehaviourType() const override;
    /// Takes the owner's health as the start health; the data is not read.
    void InitialiseData(const std::vector<float>*) override;
    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
    void OnShutdown() override;
    void OnPause() override;
    void OnUnPause() override {}

    void _pFiniahOnDamage(bool finish) { _finishOnDamage = finish; }
    void _pFiniahOnThreat(bool finish) { _finishOnThreat = finish; }
    /// World position; zero means not set.
    void _pMoveToPos(kiln::Vector3 pos) { _moveToPos = pos; }

    STATE _pState() const { return _stateCurrent; }
    void SwitchToState(STATE stateNew);

private:
    void UpdateUnset();
    void UpdateMoving();
    void CreateMovementTowards();

    STATE _stateCurrent = STATE::MTP_UNSET;
    float _timerState = 0.0f;
    bool _finishOnDamage = false;
    bool _finishOnThreat = false;
    bool _hasMoved = false;   // seen moving since the last order
    float _healthOnStart = 0.0f;
    kiln::Vector3 _moveToPos;
};
