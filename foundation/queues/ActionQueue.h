#pragma once

#include "engine/runtime/EngineContext.h"
#include "engine/core/Event.h"

#include "foundation/containers/SimpleIntegerIdGenerator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Object;
}

namespace PelkoEngine {

/// Runs callbacks ("actions") one after another under the control of its
/// owner. Owned by its user (the web request queue, a screen); main thread
/// only.
///
/// An action is queued at the end (LAST), ahead of everything still waiting
/// (NEXT) or ahead and at once (NOW). A synchronous action is done when its
/// callback returns; an asynchronous one stays active until the owner calls
/// OnActionComplete(id) or cancels it. The owner starts waiting actions with
/// one of the DoActions forms, e.g. once per frame with a concurrency test.
///
/// Events and callbacks run synchronously inside the call that caused them,
/// so an action or a listener may add, complete or cancel actions of this
/// queue. When an action ends and nothing is waiting or active, the all-ended
/// event is raised and, under ON_ALL_ENDED, the queue empties itself (ids and
/// groups of finished work are forgotten); an emptying during DoActions leaves
/// nothing more to run in that call.
///
/// Group keys are engine objects compared by instance id (a
/// BooleanStateRequests::Context serves when the caller is not one); null
/// means "no group". Ids come from one generator shared by every queue, so
/// they are unique over the run.
class ActionQueue final {
public:
    using DAction = std::function<void()>;
    using DOnActionAdded = std::function<void(std::int32_t actionId)>;
    using DIsNextActionAllowed = std::function<bool()>;
    using DGetSystemSeconds = std::function<double()>;

    /// `NULL_` is the state named "NULL" (NULL itself is a macro).
    enum class EActionState : int { NULL_ = 0, WAITING = 1, ACTIVE = 2, COMPLETE = 3, CANCELLED = 4 };
    enum class EActionStart : int { LAST = 0, NEXT = 1, NOW = 2 };
    enum class EActionRemovePolicy : int { ON_ALL_ENDED = 0, ON_ONE_ENDED = 1, UNMANAGED = 2 };

    static constexpr const char* QUEUE_NAME_DEFAULT = "unnamed queue";
    static constexpr const char* ACTION_NAME_DEFAULT = "unnamed action";
    /// The budget DoActions(maxSeconds, clock) applies, whatever it is given.
    static constexpr double TIME_BUDGET_SECONDS = 0.01;

    /// One queued action. Read through FindNode; only the queue changes it.
    class Node final {
    public:
        std::int32_t _actionId = -1;
        DAction _action;  // emptied when the action ends
        bool _isAsync = false;
        std::string _name = ACTION_NAME_DEFAULT;
        EActionState _state = EActionState::NULL_;

    private:
        friend class ActionQueue;
        std::uint64_t _generation = 0;  // the queue's Reset count when added
    };

    ActionQueue();
    explicit ActionQueue(std::string_view name);
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    /// Empties the node list and the group map. No events are raised and
    /// nothing is cancelled: actions still running outside the queue are
    /// forgotten, and their later completion or end changes nothing here.
    void Reset();
    void SetActionRemovePolicy(EActionRemovePolicy removePolicy) { _removePolicy = removePolicy; }

    /// Queues `action` and returns its id, or -1 for an empty action.
    /// 1. the node becomes WAITING (no event) and joins `groupId`'s id list;
    /// 2. LAST appends it, NEXT and NOW insert it ahead of everything waiting
    ///    (the latest such insertion runs first);
    /// 3. `onActionAdded(id)` runs when given, before anything runs;
    /// 4. NOW then runs the next action at once, whatever the owner's limits.
    /// An empty name counts as ACTION_NAME_DEFAULT. An action that throws is
    /// logged as an error and ended: a synchronous one as COMPLETE, an
    /// asynchronous one as CANCELLED (it would otherwise stay active for ever).
    std::int32_t AddAction(DAction action, const DOnActionAdded& onActionAdded = {}, bool isAsyncAction = false,
                           std::string_view name = {}, const kiln::Object* groupId = nullptr,
                           EActionStart start = EActionStart::LAST);

    /// Runs waiting actions in order while `isNextActionAllowed` answers true
    /// (asked before each one); an empty test allows all.
    void DoActions(const DIsNextActionAllowed& isNextActionAllowed = {});
    /// Starts at most `maxActions` minus the active count (none when the
    /// queue is already at the limit).
    void DoActions(std::int32_t maxActions);
    /// Starts actions while less than TIME_BUDGET_SECONDS of `getSystemSeconds`
    /// has passed since the call began (`maxSeconds` is not used). An empty
    /// clock is a programming error and starts nothing.
    void DoActions(float maxSeconds, const DGetSystemSeconds& getSystemSeconds);

    /// The owner reports that an asynchronous action finished. An unknown id
    /// logs a warning, a cancelled one is ignored, and any state other than
    /// ACTIVE logs an error.
    void OnActionComplete(std::int32_t actionId);
    /// Ends the action as CANCELLED from any state: a waiting one is skipped
    /// later, a running one stops counting as active (its work is not
    /// interrupted), a completed but still listed one reports its end again.
    /// Unknown ids are ignored.
    void CancelAction(std::int32_t actionId);
    /// Cancels the group's ids in order; an unused key does nothing.
    void CancelActions(const kiln::Object* groupId);

    /// The group's ids in the order added, or nullptr. A loan, valid until
    /// the queue next changes.
    const std::vector<std::int32_t>* FindActionGroup(const kiln::Object* groupId) const;
    /// The first node with that id, or nullptr. A loan, valid until the queue
    /// next changes.
    const Node* FindNode(std::int32_t actionId) const;

    /// Null group: _pIsAllActionsEnded. An unused key or an empty group: true.
    /// Otherwise true unless some id of the group finds a node that is neither
    /// COMPLETE nor CANCELLED (ids whose nodes are gone count as ended).
    bool IsAllActionsEnded(const kiln::Object* groupId) const;

    bool _pIsNextAction() const { return _nextNode < _nodes.size(); }
    bool _pIsEmpty() const { return _nextNode == _nodes.size(); }
    /// Nothing at or after the next position (a cancelled node not yet skipped
    /// counts as waiting) and nothing active.
    bool _pIsAllActionsEnded() const { return !_pIsNextAction() && _numActive == 0; }
    std::int32_t _pTotalCount() const { return static_cast<std::int32_t>(_nodes.size()); }
    std::int32_t _pActiveCount() const { return _numActive; }
    /// "[ActionQueue:" + name + "] ".
    const std::string& _pLogTag() const { return _logTag; }

    kiln::Event<std::int32_t> _pOnActionStarted;  // an action became active
    kiln::Event<std::int32_t> _pOnActionEnded;    // an action completed or was cancelled
    kiln::Event<> _pOnAllActionsEnded;            // an action ended with nothing waiting or active

    /// "NULL", "WAITING", "ACTIVE", "COMPLETE", "CANCELLED".
    static const char* ToString(EActionState state);

private:
    using NodePtr = std::shared_ptr<Node>;

    void DoNextAction();
    void RunAction(const NodePtr& node);
    void EndFailedAction(const NodePtr& node, const char* what);
    void SetActionState(const NodePtr& node, EActionState newState);
    void RemoveNode(const Node* node);
    NodePtr FindNodePtr(std::int32_t actionId) const;

    static kiln::ContextStatic<SimpleIntegerIdGenerator> _sActionIdGenerator;   // ids start at 0 in each run

    std::string _name = QUEUE_NAME_DEFAULT;
    std::string _logTag;
    EActionRemovePolicy _removePolicy = EActionRemovePolicy::ON_ALL_ENDED;
    std::vector<NodePtr> _nodes;                                       // running order
    std::map<std::uint64_t, std::vector<std::int32_t>> _actionGroups;  // by the key's instance id
    std::size_t _nextNode = 0;
    std::int32_t _numActive = 0;
    std::uint64_t _generation = 0;  // raised by every Reset
};

}  // namespace PelkoEngine
