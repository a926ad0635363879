#pragma once

#include "actors/behaviours/VCSBehaveTraverseLinkDefault.h"

#include <cstdint>

/// As the default link traverse, but the actor halts mid-link while the
/// brain holds a valid target and walks on to the same node once it has none.
class VCSBehaveTraverseLinkWaitOnThreat final : public VCSBehaveTraverseLinkDefault {
public:
    enum class STATE : std::int32_t {
        VCS_TLD_UNSET = 0,
        VCS_TLD_MOVING = 1,
        VCS_TLD_ARRIVEATNODE = 2,
        VCS_TLD_FINISHED = 3,
        VCS_TLD_WAITING_ON_THREAT = 4,
        NUM_VCS_TLD_STATES = 5,
    };

    std::int32_t _pBehaviourType() const override;
    STATE _pState() const { return static_cast<STATE>(_stateCurrent); }
    void SwitchToState(STATE stateNew) { SwitchToStateValue(static_cast<std::int32_t>(stateNew)); }

protected:
    void OnEnterState(std::int32_t state) override;
    void UpdateMoving() override;
    void UpdateOtherState(std::int32_t state) override;
};
