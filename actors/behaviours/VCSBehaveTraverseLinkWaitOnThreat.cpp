/*
 * Adds a waiting state to the link traverse through the base class's hooks. The moving step enters
 * it when the brain has a valid target, and the waiting step returns to moving when the target is
 * gone.
 */
#include "actors/behaviours/VCSBehaveTraverseLinkWaitOnThreat.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/eBehaviourCore.h"

namespace {
constexpr std::int32_t kMoving = 1;
constexpr std::int32_t kArriveAtNode = 2;
// Must differ from the base class's states 0 to 3, or the base would handle it itself and not call
// the hooks.
constexpr std::int32_t kWaitingOnThreat = 4;
}  // namespace

std::int32_t VCSBehaveTraverseLinkWaitOnThreat::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT);
}

void VCSBehaveTraverseLinkWaitOnThreat::OnEnterState(std::int32_t state) {
    // Halts where it stands; the node walked to stays the same.
    if (state != kWaitingOnThreat) return;
    if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->StopAllMovement(false);
}

void VCSBehaveTraverseLinkWaitOnThreat::UpdateMoving() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    // Arrival is tested first, so a target does not hold up an actor that is already at the node.
    if (brain->_pIsAtCurrentDestination()) {
        SwitchToStateValue(kArriveAtNode);
    } else if (brain->_pHasTargetValid()) {
        SwitchToStateValue(kWaitingOnThreat);
    } else {
        UpdateMovingBase();
    }
}

void VCSBehaveTraverseLinkWaitOnThreat::UpdateOtherState(std::int32_t state) {
    if (state != kWaitingOnThreat) return;
    const BrainActorBase* brain = _pOwnerBrain().Get();
    // Entering kMoving issues a fresh order to _moveToPos, which waiting left untouched.
    if (!brain->_pHasTargetValid()) SwitchToStateValue(kMoving);
}
