/*
 * Keeps an ordered list of callbacks and starts them one at a time, following each through
 * waiting, active and ended states. `_nextNode` divides the list: nodes before it have been taken
 * up, nodes from it on have not. The DoActions forms and a NOW insertion all pass through
 * DoNextAction, which moves that border and gives a waiting node to RunAction. After queueing,
 * states change only in SetActionState, which keeps the active count, raises the events and
 * applies the removal policy. Listeners run inside that call and may Reset the queue, so nodes are
 * held by shared pointer and carry a generation number.
 */
#include "foundation/queues/ActionQueue.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

namespace PelkoEngine {

kiln::ContextStatic<SimpleIntegerIdGenerator> ActionQueue::_sActionIdGenerator;

namespace {

// Runs during static initialisation, for its side effect. Each number has to match the
// enumerator's value in the header.
const bool kEnumsRegistered = [] {
    kiln::RegisterEnum<ActionQueue::EActionState>(
        "PelkoEngine.ActionQueue.EActionState", {{"NULL", 0}, {"WAITING", 1}, {"ACTIVE", 2}, {"COMPLETE", 3}, {"CANCELLED", 4}});
    kiln::RegisterEnum<ActionQueue::EActionStart>("PelkoEngine.ActionQueue.EActionStart", {{"LAST", 0}, {"NEXT", 1}, {"NOW", 2}});
    kiln::RegisterEnum<ActionQueue::EActionRemovePolicy>("PelkoEngine.ActionQueue.EActionRemovePolicy",
                                                         {{"ON_ALL_ENDED", 0}, {"ON_ONE_ENDED", 1}, {"UNMANAGED", 2}});
    return true;
}();

std::uint64_t GroupKey(const kiln::Object* groupId) { return groupId ? groupId->GetInstanceID() : 0; }

}  // namespace

ActionQueue::ActionQueue() : ActionQueue(QUEUE_NAME_DEFAULT) {}

ActionQueue::ActionQueue(std::string_view name) : _name(name), _logTag("[ActionQueue:" + _name + "] ") {
    Reset();
}

const char* ActionQueue::ToString(EActionState state) {
    switch (state) {
        case EActionState::NULL_:
            return "NULL";
        case EActionState::WAITING:
            return "WAITING";
        case EActionState::ACTIVE:
            return "ACTIVE";
        case EActionState::COMPLETE:
            return "COMPLETE";
        case EActionState::CANCELLED:
            return "CANCELLED";
    }
    return "UNKNOWN";
}

void ActionQueue::Reset() {
    _nodes.clear();
    _actionGroups.clear();
    _nextNode = 0;
    _numActive = 0;
    // Nodes stamped with the old number are ignored by SetActionState from here on. Without that,
    // the late end of a forgotten running action would take `_numActive` from 0 to -1.
    ++_generation;
}

std::int32_t ActionQueue::AddAction(DAction action, const DOnActionAdded& onActionAdded, bool isAsyncAction,
                                    std::string_view name, const kiln::Object* groupId, EActionStart start) {
    if (!action) return -1;

    auto node = std::make_shared<Node>();
    node->_actionId = _sActionIdGenerator->_pNew();
    node->_action = std::move(action);
    node->_isAsync = isAsyncAction;
    if (!name.empty()) node->_name = name;
    node->_generation = _generation;
    node->_state = EActionState::WAITING;
    const std::int32_t id = node->_actionId;
    // Joined before the callback and a NOW start, so a group query or cancellation made from
    // inside either already covers this action.
    if (groupId) _actionGroups[GroupKey(groupId)].push_back(id);

    if (start == EActionStart::LAST) {
        _nodes.push_back(node);
    } else {
        // With A already run and B, C waiting, `_nextNode` is 1: inserting D gives A, D, B, C, and
        // inserting E after that gives A, E, D, B, C.
        _nodes.insert(_nodes.begin() + static_cast<std::ptrdiff_t>(_nextNode), node);
    }

    if (onActionAdded) onActionAdded(id);
    if (start == EActionStart::NOW) DoNextAction();
    return id;
}

// The list is looked at again on each pass, so an action queued by a running one can still run in
// this same call.
void ActionQueue::DoActions(const DIsNextActionAllowed& isNextActionAllowed) {
    while (_pIsNextAction() && (!isNextActionAllowed || isNextActionAllowed())) DoNextAction();
}

void ActionQueue::DoActions(std::int32_t maxActions) {
    // Counts up from the active total at the start and never reads it again. With one active and a
    // limit of 3, the tests see 1, 2 and 3, so two steps are taken even if those actions finish at
    // once. Skipping a cancelled node also uses up a step.
    std::int32_t counter = _numActive;
    DoActions([&counter, maxActions] { return counter++ < maxActions; });
}

void ActionQueue::DoActions(float /*maxSeconds*/, const DGetSystemSeconds& getSystemSeconds) {
    if (!KILN_ASSERT(getSystemSeconds, "give DoActions a clock, or use another form")) return;
    const double begin = getSystemSeconds();
    // The clock is read between actions, so a long one is not cut short: with a start at 5.0, a
    // reading of 5.004 allows another action and 5.012 ends the loop.
    DoActions([&] { return getSystemSeconds() - begin < TIME_BUDGET_SECONDS; });
}

void ActionQueue::DoNextAction() {
    if (!_pIsNextAction()) return;
    // A copy of the pointer keeps the node alive if the action resets the queue or has its node
    // removed.
    const NodePtr node = _nodes[_nextNode];
    // Advanced before the action runs: a nested DoActions must not start it again, a NEXT
    // insertion made by it must land behind it, and when the last action ends the queue must not
    // count it as still waiting.
    ++_nextNode;
    if (!node) {
        kiln::Debug::LogError(_logTag + "Null node!");
        return;
    }
    switch (node->_state) {
        case EActionState::WAITING:
            RunAction(node);
            break;
        case EActionState::CANCELLED:
            break;  // its end was reported when it was cancelled
        default:
            kiln::Debug::LogError(_logTag + "Unexpected action state: " + ToString(node->_state));
            break;
    }
}

void ActionQueue::RunAction(const NodePtr& node) {
    SetActionState(node, EActionState::ACTIVE);
    // A copy: the action may end itself (and so clear node->_action) while it runs.
    const DAction action = node->_action;
    try {
        // Empty when a listener of the started event has already cancelled the action; calling an
        // empty std::function would throw.
        if (action) action();
    } catch (const std::exception& e) {
        EndFailedAction(node, e.what());
        return;
    } catch (...) {
        EndFailedAction(node, "unknown exception");
        return;
    }
    // An action that completed or cancelled itself has already reported its end.
    if (!node->_isAsync && node->_state == EActionState::ACTIVE) SetActionState(node, EActionState::COMPLETE);
}

// A throwing action must not hold its place among the active ones for ever.
void ActionQueue::EndFailedAction(const NodePtr& node, const char* what) {
    kiln::Debug::LogError(_logTag + "Action '" + node->_name + "' failed: " + what);
    // The action may have ended itself before it threw; its end is then already reported and only
    // the log entry is added.
    if (node->_state != EActionState::ACTIVE) return;
    SetActionState(node, node->_isAsync ? EActionState::CANCELLED : EActionState::COMPLETE);
}

void ActionQueue::SetActionState(const NodePtr& node, EActionState newState) {
    if (node->_generation != _generation) return;  // forgotten by a Reset
    // Makes repeated requests harmless: cancelling twice reports the end once.
    if (node->_state == newState) return;
    const EActionState oldState = node->_state;
    node->_state = newState;
    // The state and the count are both updated before any event is raised, so a listener that
    // queries the queue sees them agree.
    if (oldState == EActionState::ACTIVE) --_numActive;
    if (newState == EActionState::ACTIVE) {
        ++_numActive;
        _pOnActionStarted.Invoke(node->_actionId);
    }
    if (newState != EActionState::COMPLETE && newState != EActionState::CANCELLED) return;

    // Frees whatever the callback captured, even if the node stays listed until the whole queue is
    // finished.
    node->_action = nullptr;
    _pOnActionEnded.Invoke(node->_actionId);
    if (node->_generation != _generation) return;  // a listener reset the queue
    if (_pIsAllActionsEnded()) {
        _pOnAllActionsEnded.Invoke();
        if (_removePolicy == EActionRemovePolicy::ON_ALL_ENDED) Reset();
    }
    if (_removePolicy == EActionRemovePolicy::ON_ONE_ENDED) RemoveNode(node.get());
}

void ActionQueue::RemoveNode(const Node* node) {
    auto it = std::find_if(_nodes.begin(), _nodes.end(), [node](const NodePtr& n) { return n.get() == node; });
    if (it == _nodes.end()) return;
    const auto index = static_cast<std::size_t>(it - _nodes.begin());
    _nodes.erase(it);
    // Keeps the border on the same node: with A, B, C and `_nextNode` 2, removing A makes it 1,
    // which is still C. Removing a waiting node leaves it as it was.
    if (index < _nextNode) --_nextNode;
}

void ActionQueue::OnActionComplete(std::int32_t actionId) {
    const NodePtr node = FindNodePtr(actionId);
    if (!node) {
        kiln::Debug::LogWarning(_logTag + "Failed to find action " + std::to_string(actionId));
        return;
    }
    switch (node->_state) {
        case EActionState::ACTIVE:
            SetActionState(node, EActionState::COMPLETE);
            break;
        case EActionState::CANCELLED:
            break;  // cancelled while running; its late report is expected
        default:
            kiln::Debug::LogError(_logTag + "Unexpected action state: " + ToString(node->_state));
            break;
    }
}

void ActionQueue::CancelAction(std::int32_t actionId) {
    if (const NodePtr node = FindNodePtr(actionId)) SetActionState(node, EActionState::CANCELLED);
}

void ActionQueue::CancelActions(const kiln::Object* groupId) {
    if (!groupId) return;
    auto it = _actionGroups.find(GroupKey(groupId));
    if (it == _actionGroups.end()) return;
    // A copy: a cancellation may empty the queue, groups included.
    const std::vector<std::int32_t> ids = it->second;
    // If one cancellation resets the queue, the remaining ids find no node and are passed over.
    for (std::int32_t id : ids) CancelAction(id);
}

const std::vector<std::int32_t>* ActionQueue::FindActionGroup(const kiln::Object* groupId) const {
    if (!groupId) return nullptr;
    auto it = _actionGroups.find(GroupKey(groupId));
    return it == _actionGroups.end() ? nullptr : &it->second;
}

// The temporary shared pointer goes away here, but the list still owns the node, so the raw
// pointer stays good until the node is removed.
const ActionQueue::Node* ActionQueue::FindNode(std::int32_t actionId) const { return FindNodePtr(actionId).get(); }

ActionQueue::NodePtr ActionQueue::FindNodePtr(std::int32_t actionId) const {
    for (const NodePtr& node : _nodes)
        if (node && node->_actionId == actionId) return node;
    return nullptr;
}

bool ActionQueue::IsAllActionsEnded(const kiln::Object* groupId) const {
    if (!groupId) return _pIsAllActionsEnded();
    const std::vector<std::int32_t>* group = FindActionGroup(groupId);
    if (!group) return true;
    for (std::int32_t id : *group) {
        const Node* node = FindNode(id);
        if (node && node->_state != EActionState::COMPLETE && node->_state != EActionState::CANCELLED) return false;
    }
    return true;
}

}  // namespace PelkoEngine
