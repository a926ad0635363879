/*
 * Walks an actor to the walk record's current node and decides what follows. The unset step copies
 * the node's position, the moving step watches for arrival, and FinishLinkTraverse then hands over
 * to the node's behaviour, moves on to another node or finishes. States are kept as plain numbers
 * so that a derived class can add its own through OnEnterState and UpdateOtherState. Arrival and
 * finishing do their work on entry and have no update step.
 */
#include "actors/behaviours/VCSBehaveTraverseLinkDefault.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/VcsInfo.h"
#include "actors/brain/eBehaviourCore.h"
#include "actors/components/ActorLogicBase.h"

#include "engine/runtime/Time.h"

namespace {
// These numbers must match the STATE enum, whose values SwitchToState casts straight into
// SwitchToStateValue.
constexpr std::int32_t kUnset = 0;
constexpr std::int32_t kMoving = 1;
constexpr std::int32_t kArriveAtNode = 2;
constexpr std::int32_t kFinished = 3;
}  // namespace

std::int32_t VCSBehaveTraverseLinkDefault::_pBehaviourType() const {
    return static_cast<std::int32_t>(eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT);
}

void VCSBehaveTraverseLinkDefault::OnUpdate() {
    if (!_pOwnerBrain().Get()) {
        _stateCurrent = kUnset;
        _timerState = 0.0f;
        return;
    }
    _timerState += kiln::Time::deltaTime();
    switch (_stateCurrent) {
        case kUnset: UpdateUnset(); break;
        case kMoving: UpdateMoving(); break;
        case kArriveAtNode:
        case kFinished: break;
        // A state number from a derived class lands here, as its entry does in OnEnterState.
        default: UpdateOtherState(_stateCurrent); break;
    }
}

void VCSBehaveTraverseLinkDefault::OnShutdown() {
    if (_stateCurrent != kUnset) SwitchToStateValue(kUnset);
    VCSBehaveBase::OnShutdown();
}

void VCSBehaveTraverseLinkDefault::OnPause() {
    if (_stateCurrent != kUnset) SwitchToStateValue(kUnset);
}

void VCSBehaveTraverseLinkDefault::SwitchToStateValue(std::int32_t stateNew) {
    _timerState = 0.0f;
    _stateCurrent = stateNew;
    switch (stateNew) {
        case kMoving:
            _hasMoved = false;
            CreateMovementTowards();
            break;
        // This can switch state again or replace this behaviour before it returns, so no work may
        // come after it.
        case kArriveAtNode: FinishLinkTraverse(); break;
        case kFinished: Finish(); break;
        case kUnset:
            _moveToPos = kiln::Vector3::zero();
            if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->StopAllMovement(false);
            break;
        default: OnEnterState(stateNew); break;
    }
}

void VCSBehaveTraverseLinkDefault::UpdateUnset() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    if (!brain || !brain->_pOwnerActor().Get()) return;
    if (const PathNode* node = _pPathNode()) _moveToPos = node->_pWorldPos();
    // The zero vector means that no target is set. The state then stays unset and the position is
    // read again on the next update.
    if (_moveToPos != kiln::Vector3::zero()) SwitchToStateValue(kMoving);
}

void VCSBehaveTraverseLinkDefault::UpdateMoving() { UpdateMovingBase(); }

void VCSBehaveTraverseLinkDefault::UpdateMovingBase() {
    const BrainActorBase* brain = _pOwnerBrain().Get();
    // The brain is used unchecked here because OnUpdate returns early without one.
    if (brain->_pIsAtCurrentDestination()) {
        SwitchToStateValue(kArriveAtNode);
        return;
    }
    const PelkoActor::ActorLogicBase* owner = brain->_pOwnerActor().Get();
    const bool moving = owner && owner->_pIsMoving();
    // A stop is acted on only after movement has been seen, otherwise an actor that has not yet
    // set off would get a new order on each update. Re-entering kMoving clears the flag and
    // repeats the order to the same position.
    if (!_hasMoved) {
        _hasMoved = moving;
    } else if (!moving) {
        SwitchToStateValue(kMoving);
    }
}

void VCSBehaveTraverseLinkDefault::CreateMovementTowards() {
    if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->TryIssueMoveOrder(_moveToPos, 1.0f);
}

void VCSBehaveTraverseLinkDefault::FinishLinkTraverse() {
    PathNode* node = _pPathNode();
    BrainActorBase* brain = _pOwnerBrain().Get();
    if (!_vcsInfo || !node || !brain) {
        SwitchToStateValue(kFinished);
        return;
    }
    // The link has been walked, so the record names none until a new one is chosen.
    _vcsInfo->_nodeLinkCurrent = nullptr;
    if (node->_pShouldStopAtNode()) {
        // On success the at-node behaviour has replaced this one.
        if (!brain->VogonConstructorScriptPushBehaviour(node->_atNodeBehaviour, true)) SwitchToStateValue(kFinished);
        return;
    }
    SkipToNextNode();
}

void VCSBehaveTraverseLinkDefault::SkipToNextNode() {
    VcsInfo* vcs = _vcsInfo;
    PathNode* node = _pPathNode();
    if (vcs && node) {
        NodeLink* link = nullptr;
        // The previous node is passed in so that the choice can avoid leading straight back. The
        // result waits in _pathNodeDummy, and the current node changes only if a link came with
        // it.
        vcs->_pathNodeDummy = node->GetRandomNextNodeWithLink(false, vcs->_pathNodePrevious, link);
        vcs->_nodeLinkCurrent = link;
        if (vcs->_pathNodeDummy && link) {
            vcs->_pathNodePrevious = node;
            vcs->_pathNodeCurrent = vcs->_pathNodeDummy;
            vcs->_pathNodeDummy = nullptr;
            // Going through unset clears the old target and stops the actor; the next update reads
            // the new node's position and starts walking. Passing B on the way from A to C leaves
            // previous at B and current at C.
            SwitchToStateValue(kUnset);
            return;
        }
    }
    SwitchToStateValue(kFinished);
}
