/*
 * Gives the application one scene singleton in front of a WebRequestQueue. Requests, cancellations
 * and pauses are forwarded to that queue, and its three events are raised again as this
 * component's own. OnInitialise creates the queue, so the forwarding methods test the pointer
 * first and fall back to a fixed answer or to doing nothing. Update steps the queue.
 */
#include "services/downloads/GlobalDownloadQueue.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

#include "services/downloads/DownloadRequest.h"

#include <utility>

void GlobalDownloadQueue::Reflect(kiln::TypeBuilder<GlobalDownloadQueue>& type) {
    type.Field("_maxConcurrentDownloads", &GlobalDownloadQueue::_maxConcurrentDownloads);
}

GlobalDownloadQueue::GlobalDownloadQueue() = default;

GlobalDownloadQueue::~GlobalDownloadQueue() = default;

void GlobalDownloadQueue::OnInitialise() {
    _downloadQueue = std::make_unique<PelkoEngine::WebRequestQueue>(QUEUE_NAME);
    // The handlers capture this. Their subscriptions are members declared after _downloadQueue, so
    // they are destroyed before the queue is.
    _sentSubscription = _downloadQueue->_pOnRequestSent.Subscribe([this](std::int32_t id) { _pOnDownloadStarted.Invoke(id); });
    _receivedSubscription = _downloadQueue->_pOnResponseReceived.Subscribe([this](std::int32_t id) { _pOnDownloadEnded.Invoke(id); });
    _allReceivedSubscription = _downloadQueue->_pOnAllResponsesReceived.Subscribe([this] { _pOnAllDownloadsEnded.Invoke(); });
    // Passes on the scene-set limit, or one set while there was no queue to receive it.
    _downloadQueue->SetMaxConcurrentDownloads(_maxConcurrentDownloads);
}

// Takes over the newcomer's limit before destroying its whole scene object, not just the
// component. With 1 here and 4 there, this instance carries on with 4.
bool GlobalDownloadQueue::OnResolveSingletonConflict(GlobalDownloadQueue* newInstance) {
    if (!newInstance) return true;
    _pMaxConcurrentDownloads(newInstance->_maxConcurrentDownloads);
    kiln::Destroy(&newInstance->gameObject());
    return true;
}

void GlobalDownloadQueue::Update() {
    if (_downloadQueue) _downloadQueue->Update();
}

void GlobalDownloadQueue::_pMaxConcurrentDownloads(std::int32_t value) {
    _maxConcurrentDownloads = value;
    if (_downloadQueue) _downloadQueue->SetMaxConcurrentDownloads(value);
}

// Ownership of the request is moved into the queue; a null request is turned away here and never
// reaches it.
std::int32_t GlobalDownloadQueue::Download(std::shared_ptr<DownloadRequest> request, const kiln::Object* groupId) {
    if (!_downloadQueue || !request) return -1;
    return _downloadQueue->SendRequest(std::move(request), groupId);
}

std::int32_t GlobalDownloadQueue::DownloadNext(std::shared_ptr<DownloadRequest> request, const kiln::Object* groupId) {
    if (!_downloadQueue || !request) return -1;
    return _downloadQueue->SendRequestNext(std::move(request), groupId);
}

std::int32_t GlobalDownloadQueue::DownloadNow(std::shared_ptr<DownloadRequest> request, const kiln::Object* groupId) {
    if (!_downloadQueue || !request) return -1;
    return _downloadQueue->SendRequestNow(std::move(request), groupId);
}

void GlobalDownloadQueue::CancelDownload(std::int32_t downloadId) {
    if (_downloadQueue) _downloadQueue->CancelRequest(downloadId);
}

void GlobalDownloadQueue::CancelDownloads(const kiln::Object* groupId) {
    if (_downloadQueue) _downloadQueue->CancelRequests(groupId);
}

// Without a queue nothing can be outstanding, so the answer is true.
bool GlobalDownloadQueue::IsAllDownloadsEnded(const kiln::Object* groupId) const {
    return !_downloadQueue || _downloadQueue->IsAllResponsesReceived(groupId);
}

void GlobalDownloadQueue::PauseDownloads(bool wantPaused, const kiln::Object* requester) {
    if (_downloadQueue) _downloadQueue->PauseRequests(wantPaused, requester);
}
