#pragma once

#include "engine/core/Event.h"

#include "foundation/queues/WebRequestQueue.h"
#include "foundation/singletons/PelkoMonoSingleton.h"

#include <cstdint>
#include <memory>
#include <string_view>

class DownloadRequest;

/// The application-wide download queue: one WebRequestQueue named
/// "GlobalDownloadQueue", stepped every frame, that runs at most
/// _maxConcurrentDownloads requests at once (negative: no limit) and re-raises
/// the queue's events. A singleton scene object that lives across scene loads.
///
/// A download id is the queue's job id; a group is any engine object, compared
/// by identity, null meaning none. The queue exists from the instance's
/// initialisation on: before that every call answers as shown (-1, true) and
/// does nothing. A job starts the request's download() and ends when the
/// request raises its success or failure event; the queue keeps the request
/// alive until then. A request that never reports holds its place.
///
/// A second instance that wakes hands its _maxConcurrentDownloads to the
/// registered one (which applies it to its queue) and its object is destroyed.
/// Main thread only.
class GlobalDownloadQueue final : public PelkoMonoSingleton<GlobalDownloadQueue> {
    KILN_COMPONENT(GlobalDownloadQueue, PelkoMonoSingleton<GlobalDownloadQueue>);

public:
    static constexpr std::string_view LOG_TAG = "[GlobalDownloadQueue] ";
    static constexpr std::string_view QUEUE_NAME = "GlobalDownloadQueue";

    static void Reflect(kiln::TypeBuilder<GlobalDownloadQueue>& type);

    GlobalDownloadQueue();
    ~GlobalDownloadQueue() override;

    /// At the end of the queue; the download id, or -1 without a queue (or request).
    std::int32_t Download(std::shared_ptr<DownloadRequest> request, const kiln::Object* groupId = nullptr);
    /// Ahead of the waiting requests.
    std::int32_t DownloadNext(std::shared_ptr<DownloadRequest> request, const kiln::Object* groupId = nullptr);
    /// Ahead of the waiting requests, started at once whatever the limit or pause.
    std::int32_t DownloadNow(std::shared_ptr<DownloadRequest> request, const kiln::Object* groupId = nullptr);
    /// Forgets a queued or running job (its request is not stopped).
    void CancelDownload(std::int32_t downloadId);
    /// Every job of the group; with no group, the whole queue.
    void CancelDownloads(const kiln::Object* groupId);
    /// Whether all jobs of the group (no group: of the queue) have ended; true without a queue.
    bool IsAllDownloadsEnded(const kiln::Object* groupId = nullptr) const;
    /// Files or withdraws `requester`'s pause; no job starts while any stands.
    void PauseDownloads(bool wantPaused, const kiln::Object* requester);

    std::int32_t _pMaxConcurrentDownloads() const { return _maxConcurrentDownloads; }
    /// Applied to the queue at its next step.
    void _pMaxConcurrentDownloads(std::int32_t value);

    kiln::Event<std::int32_t> _pOnDownloadStarted;
    kiln::Event<std::int32_t> _pOnDownloadEnded;
    kiln::Event<> _pOnAllDownloadsEnded;

protected:
    void OnInitialise() override;
    bool OnResolveSingletonConflict(GlobalDownloadQueue* newInstance) override;
    void Update() override;

private:
    std::int32_t _maxConcurrentDownloads = 1;
    std::unique_ptr<PelkoEngine::WebRequestQueue> _downloadQueue;
    kiln::Subscription _sentSubscription;
    kiln::Subscription _receivedSubscription;
    kiln::Subscription _allReceivedSubscription;
};
