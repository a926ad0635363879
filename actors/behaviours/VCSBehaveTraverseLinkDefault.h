#pragma once

#include "actors/behaviours/VCSBehaveBase.h"

#include "engine/core/math/Vector3.h"

#include <cstdint>

/// Path-network behaviour for walking a link to the walk's current node. On
/// arrival a node that wants a stop gets its at-node behaviour (which
/// replaces this one); a node without a stop is passed and this behaviour
/// walks on along a random onward link. Without a way on, the walk
/// finishes. Orders are re-issued when the actor stands still again after
/// having moved. Pausing or shutting down stops the actor and returns to the
/// unset state.
class VCSBehaveTraverseLinkDefault : public VCSBehaveBase {
public:
    enum class STATE : std::int32_t {
        VCS_TLD_UNSET = 0,
        VCS_TLD_MOVING = 1,
        VCS_TLD_ARRIVEATNODE = 2,
        VCS_TLD_FINISHED = 3,
        NUM_VCS_TLD_STATES = 4,
    };

    VCSBehaveTraverseLinkDefault() = default;

    std::int32_t _pBehaviourType() const override;
    void InitialiseData(const std::vector<float>*) override {}
    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
    void OnShutdown() override;
    void OnPause() override;
    void OnUnPause() override {}

    /// The state as its number (the wait-on-threat variant adds one).
    std::int32_t _pStateValue() const { return _stateCurrent; }
    void SwitchToState(STATE stateNew) { SwitchToStateValue(static_cast<std::int32_t>(stateNew)); }
    void FinishLinkTraverse();
    void SkipToNextNode();

protected:
    void SwitchToStateValue(std::int32_t stateNew);
    /// State-entry work for states this class does not know.
    virtual void OnEnterState(std::int32_t) {}
    /// The moving step; the variant checks for threats first.
    virtual void UpdateMoving();
    /// Steps of states this class does not know.
    virtual void UpdateOtherState(std::int32_t) {}
    void UpdateMovingBase();
    void CreateMovementTowards();

    std::int32_t _stateCurrent = 0;
    float _timerState = 0.0f;
    bool _hasMoved = false;
    kiln::Vector3 _moveToPos;   // world position of the node walked to

private:
    void UpdateUnset();
};
