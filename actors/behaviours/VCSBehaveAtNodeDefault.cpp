/*
 * Lets an actor wait at a path node and then picks the way on. Updates go from unset to standing,
 * where a random wait is drawn, and then to LeaveNode once the timer reaches it. LeaveNode moves
 * the shared walk record on to the chosen node before it pushes the link's behaviour.
 */
#include "actors/behaviours/VCSBehaveAtNodeDefault.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/VcsInfo.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

std::int32_t VCSBehaveAtNodeDefault::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::VCS_AT_NODE_DEFAULT);
}

void VCSBehaveAtNodeDefault::OnUpdate() {
    if (!_pOwnerBrain().Get()) {
        _stateCurrent = STATE::VCS_AND_UNSET;
        _timerState = 0.0f;
        return;
    }
    _timerState += kiln::Time::deltaTime();
    switch (_stateCurrent) {
        case STATE::VCS_AND_UNSET: UpdateUnset(); break;
        case STATE::VCS_AND_STANDING: UpdateStanding(); break;
        default: break;
    }
}

void VCSBehaveAtNodeDefault::OnShutdown() {
    if (_stateCurrent != STATE::VCS_AND_UNSET) SwitchToState(STATE::VCS_AND_UNSET);
    VCSBehaveBase::OnShutdown();
}

void VCSBehaveAtNodeDefault::OnPause() {
    if (_stateCurrent != STATE::VCS_AND_UNSET) SwitchToState(STATE::VCS_AND_UNSET);
}

void VCSBehaveAtNodeDefault::SwitchToState(STATE stateNew) {
    _timerState = 0.0f;
    _stateCurrent = stateNew;
    switch (stateNew) {
        case STATE::VCS_AND_STANDING: {
            const PathNode* node = _pPathNode();
            // Stop times of 2 and 5 give a wait between 2 and 5 seconds. With no node the wait is
            // 0, so the next standing update leaves.
            _timeAtNode = node ? kiln::Random::Range(node->_stopTimeMin, node->_stopTimeMax) : 0.0f;
            break;
        }
        // This may re-enter SwitchToState with VCS_AND_FINISHED or replace this behaviour, so
        // nothing may follow it here.
        case STATE::VCS_AND_LEAVENODE: LeaveNode(); break;
        case STATE::VCS_AND_FINISHED: Finish(); break;
        case STATE::VCS_AND_UNSET:
            if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->StopAllMovement(false);
            break;
        default: break;
    }
}

void VCSBehaveAtNodeDefault::UpdateUnset() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain || !brain->_pOwnerActor().Get()) return;
    SwitchToState(_pPathNode() ? STATE::VCS_AND_STANDING : STATE::VCS_AND_FINISHED);
}

void VCSBehaveAtNodeDefault::UpdateStanding() {
    // The timer was zeroed on entering the state. With a wait of 2.0 and updates of 0.5 seconds,
    // the fourth update leaves.
    if (_timerState >= _timeAtNode) SwitchToState(STATE::VCS_AND_LEAVENODE);
}

void VCSBehaveAtNodeDefault::LeaveNode() {
    VcsInfo* vcs = _vcsInfo;
    BrainActorBase* brain = _pOwnerBrain().Get();
    PathNode* node = _pPathNode();
    if (vcs && brain && node && node->GetLinkCount() > 0) {
        NodeLink* link = nullptr;
        // The candidate is parked in _pathNodeDummy, so the current node stays unchanged unless
        // both a node and a link come back.
        vcs->_pathNodeDummy = node->GetRandomNextNodeWithLink(false, vcs->_pathNodePrevious, link);
        vcs->_nodeLinkCurrent = link;
        if (vcs->_pathNodeDummy && link) {
            // The record must be shifted before the push, because the traverse behaviour walks to
            // _pathNodeCurrent. Having come from A to B with C chosen, previous becomes B and
            // current becomes C.
            vcs->_pathNodePrevious = node;
            vcs->_pathNodeCurrent = vcs->_pathNodeDummy;
            vcs->_pathNodeDummy = nullptr;
            // On success the traverse behaviour has replaced this one.
            if (brain->VogonConstructorScriptPushBehaviour(link->_traverseLinkBehaviour, true)) return;
        }
    }
    SwitchToState(STATE::VCS_AND_FINISHED);
}
