#pragma once

#include "engine/core/Event.h"

#include "foundation/queues/ActionQueue.h"
#include "foundation/queues/IWebRequest.h"
#include "foundation/state/BooleanStateRequests.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kiln {
class Object;
}

namespace PelkoEngine {

/// Sends web requests one after another, or a bounded number at a time, over
/// an ActionQueue of asynchronous actions. Owned by its owner (the global
/// download queue), which calls Update once per frame; main thread only.
///
/// 1. SendRequest / SendRequestNext / SendRequestNow queue a job for the
///    request (at the end, ahead of the waiting ones, ahead and at once) and
///    subscribe to its `_pOnResult` before anything runs.
/// 2. Update, while not paused, starts waiting jobs in queue order (Send)
///    while fewer than `_maxConcurrent` run (a negative limit: no limit; 0:
///    none starts). A request that finishes inside Send frees its place in
///    the same step. A NOW job starts inside its Send call, whatever the pause
///    state and the limit.
/// 3. The request's result event ends its job: `_pOnResponseReceived(id)`,
///    then, with nothing waiting or running, `_pOnAllResponsesReceived` once,
///    after which finished ids and groups are forgotten (a group query for
///    them answers true).
///
/// A request that never raises its result keeps its place among the running
/// ones for ever. The queue holds each request until its job ends; the result
/// listener it leaves on a request does nothing once the queue is gone.
/// Request ids are the action queue's ids (unique over the run); group keys
/// are engine objects compared by instance id, null meaning "no group".
class WebRequestQueue final {
public:
    explicit WebRequestQueue(std::string_view name);
    /// Not from inside the queue's own calls (its events, a request's Send).
    /// A request that reports after the queue is gone changes nothing.
    ~WebRequestQueue();
    WebRequestQueue(const WebRequestQueue&) = delete;
    WebRequestQueue& operator=(const WebRequestQueue&) = delete;

    /// Takes effect at the next Update.
    void SetMaxConcurrentDownloads(std::int32_t maxConcurrent) { _maxConcurrent = maxConcurrent; }

    std::int32_t SendRequest(std::shared_ptr<IWebRequest> request, const kiln::Object* groupId = nullptr);
    std::int32_t SendRequestNext(std::shared_ptr<IWebRequest> request, const kiln::Object* groupId = nullptr);
    std::int32_t SendRequestNow(std::shared_ptr<IWebRequest> request, const kiln::Object* groupId = nullptr);
    /// The job's id; a null request is a programming error and gives -1.
    std::int32_t AddRequest(std::shared_ptr<IWebRequest> request, ActionQueue::EActionStart start,
                            const kiln::Object* groupId = nullptr);

    /// Cancels the job (`_pOnResponseReceived` is raised); the request itself
    /// is neither told nor stopped, and its later result is ignored.
    void CancelRequest(std::int32_t requestId);
    /// With a group key, cancels the group's jobs. With none, forgets every
    /// job without any event; a running request that reports later only
    /// causes the action queue's warning "Failed to find action " + id.
    void CancelRequests(const kiln::Object* groupId);
    /// With a group key, the action queue's group query; with none, whether
    /// nothing is waiting or running.
    bool IsAllResponsesReceived(const kiln::Object* groupId) const;

    /// Files (true) or withdraws (false) `requester`'s pause request; the
    /// queue is paused while any stands. A null requester is refused with an
    /// error by the arbiter.
    void PauseRequests(bool wantPaused, const kiln::Object* requester);

    /// The owner's per-frame step.
    void Update();

    kiln::Event<std::int32_t> _pOnRequestSent;       // a request has been started
    kiln::Event<std::int32_t> _pOnResponseReceived;  // a request finished or was cancelled
    kiln::Event<> _pOnAllResponsesReceived;          // nothing waiting or running any more

private:
    bool CanStartNextRequest() const;

    // Shared so a request's result listener can tell that the queue is gone.
    std::shared_ptr<ActionQueue> _actionQueue;
    std::int32_t _maxConcurrent = 1;
    bool _isPaused = false;
    BooleanStateRequests _isPausedRequests;
};

}  // namespace PelkoEngine
