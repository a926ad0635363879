/*
 * Turns web requests into asynchronous actions and lets an ActionQueue do the ordering and the
 * counting. AddRequest ties a job's two ends together: its action calls Send, and a listener on
 * the request's result reports completion under the job's id. Update starts jobs as the pause flag
 * and the concurrency limit permit, and the constructor passes the inner queue's events on as this
 * class's own.
 */
#include "foundation/queues/WebRequestQueue.h"

#include "engine/runtime/Debug.h"

#include <utility>

namespace PelkoEngine {

// `_isPaused` is declared before `_isPausedRequests`, so it already holds its value when the
// object that reads and writes it through these lambdas is built.
WebRequestQueue::WebRequestQueue(std::string_view name)
    : _actionQueue(std::make_shared<ActionQueue>(name)),
      _isPausedRequests([this](bool value) { _isPaused = value; }, [this] { return _isPaused; }, false,
                        BooleanStateRequests::ERequestField::SOURCE) {
    _actionQueue->_pOnActionStarted.Add([this](std::int32_t id) { _pOnRequestSent.Invoke(id); });
    _actionQueue->_pOnActionEnded.Add([this](std::int32_t id) { _pOnResponseReceived.Invoke(id); });
    _actionQueue->_pOnAllActionsEnded.Add([this] { _pOnAllResponsesReceived.Invoke(); });
}

WebRequestQueue::~WebRequestQueue() {
    // The action queue may outlive this call (a result listener holding it);
    // its forwarders must not reach this object any more.
    _actionQueue->_pOnActionStarted.Clear();
    _actionQueue->_pOnActionEnded.Clear();
    _actionQueue->_pOnAllActionsEnded.Clear();
}

std::int32_t WebRequestQueue::SendRequest(std::shared_ptr<IWebRequest> request, const kiln::Object* groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::LAST, groupId);
}

std::int32_t WebRequestQueue::SendRequestNext(std::shared_ptr<IWebRequest> request, const kiln::Object* groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::NEXT, groupId);
}

std::int32_t WebRequestQueue::SendRequestNow(std::shared_ptr<IWebRequest> request, const kiln::Object* groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::NOW, groupId);
}

std::int32_t WebRequestQueue::AddRequest(std::shared_ptr<IWebRequest> request, ActionQueue::EActionStart start,
                                         const kiln::Object* groupId) {
    if (!KILN_ASSERT(request, "queue a request object, not null")) return -1;
    const std::string name = request->ToString();
    // A strong pointer would close a ring: the queue holds the action, the action the request, the
    // request its listener, and the listener the queue.
    std::weak_ptr<ActionQueue> queue = _actionQueue;
    // The listener needs the job's id, which exists only once the action is queued, and must be in
    // place before Send, which a NOW job reaches inside AddAction. This callback runs between the
    // two.
    auto onAdded = [queue, request](std::int32_t id) {
        request->Add_pOnResult([queue, id] {
            // The locked pointer also keeps the action queue alive until OnActionComplete has
            // returned.
            if (auto live = queue.lock()) live->OnActionComplete(id);
        });
    };
    // The action owns the request until the job ends (the queue then drops the action).
    return _actionQueue->AddAction([request] { request->Send(); }, onAdded, true, name, groupId, start);
}

void WebRequestQueue::CancelRequest(std::int32_t requestId) { _actionQueue->CancelAction(requestId); }

void WebRequestQueue::CancelRequests(const kiln::Object* groupId) {
    if (groupId)
        _actionQueue->CancelActions(groupId);
    else
        _actionQueue->Reset();
}

bool WebRequestQueue::IsAllResponsesReceived(const kiln::Object* groupId) const {
    return groupId ? _actionQueue->IsAllActionsEnded(groupId) : _actionQueue->_pIsAllActionsEnded();
}

void WebRequestQueue::PauseRequests(bool wantPaused, const kiln::Object* requester) {
    _isPausedRequests.RequestState(wantPaused, requester, 0, true);
}

void WebRequestQueue::Update() {
    // Read once per call: a pause requested while jobs are being started holds from the next
    // Update.
    if (_isPaused) return;
    _actionQueue->DoActions([this] { return CanStartNextRequest(); });
}

// Asked again before each start. With a limit of 2, one job running and three waiting, one is
// started and the next test, 2 < 2, stops the loop.
bool WebRequestQueue::CanStartNextRequest() const { return _maxConcurrent < 0 || _actionQueue->_pActiveCount() < _maxConcurrent; }

}  // namespace PelkoEngine
