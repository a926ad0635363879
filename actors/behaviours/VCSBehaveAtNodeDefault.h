#pragma once

#include "actors/behaviours/VCSBehaveBase.h"

#include <cstdint>

/// Path-network behaviour for standing at the walk's current node: it stands
/// for a random time between the node's stop times (both included), then
/// leaves along a random link that does not lead straight back, handing over
/// to the link's traverse behaviour (which replaces it). Without a node, a
/// link or a way on, the walk finishes. Pausing or shutting down stops the
/// actor and returns to the unset state; a resumed one draws a new time.
class VCSBehaveAtNodeDefault final : public VCSBehaveBase {
public:
    enum class STATE : std::int32_t {
        VCS_AND_UNSET = 0,
        VCS_AND_STANDING = 1,
        VCS_AND_LEAVENODE = 2,
        VCS_AND_FINISHED = 3,
        NUM_VCS_AND_STATES = 4,
    };

    VCSBehaveAtNodeDefault() = default;

    std::int32_t _pBehaviourType() const override;
    void InitialiseData(const std::vector<float>*) override {}
    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
    void OnShutdown() override;
    void OnPause() override;
    void OnUnPause() override {}

    STATE _pState() const { return _stateCurrent; }
    /// Seconds to stand, drawn on arrival.
    float _pTimeAtNode() const { return _timeAtNode; }
    void SwitchToState(STATE stateNew);
    void LeaveNode();

private:
    void UpdateUnset();
    void UpdateStanding();

    STATE _stateCurrent = STATE::VCS_AND_UNSET;
    float _timerState = 0.0f;
    float _timeAtNode = 0.0f;
};
