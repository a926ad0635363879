#pragma once

#include "engine/core/Event.h"

#include <memory>

namespace kiln {

class WebRequest;

/// The handle WebRequest::Send returns: poll it each frame, or listen to
/// `completed`. Copies share one request. A default (empty) handle stands for
/// "nothing was sent": it converts to false, isDone() is false, progress() is
/// 0 and its `completed` never fires.
///
/// The result, error text, response code and headers are the request's
/// (webRequest()).
class WebRequestAsyncOperation {
public:
    WebRequestAsyncOperation() = default;
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : _request(std::move(request)) {}

    explicit operator bool() const { return _request != nullptr; }
    bool isDone() const;
    /// The request's downloadProgress(): 0..1, 1 once done.
    float progress() const;
    const std::shared_ptr<WebRequest>& webRequest() const { return _request; }

    /// Raised once, on the main thread, right after isDone() turns true: from
    /// the engine's per-frame network step, or inside WebRequest::Abort.
    /// Listeners are dropped after that one raise, so a listener may hold
    /// this handle without keeping the request alive for ever; a listener
    /// added after the raise is never called (check isDone()).
    Event<const WebRequestAsyncOperation&>& completed() const;

    bool IsSame(const WebRequestAsyncOperation& other) const { return _request == other._request; }

private:
    std::shared_ptr<WebRequest> _request;
};

}  // namespace kiln
