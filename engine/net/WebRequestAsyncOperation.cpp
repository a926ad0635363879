#include "engine/net/WebRequestAsyncOperation.h"

#include "engine/net/WebRequest.h"

namespace kiln {

bool WebRequestAsyncOperation::isDone() const { return _request && _request->isDone(); }

float WebRequestAsyncOperation::progress() const { return _request ? _request->downloadProgress() : 0.0f; }

Event<const WebRequestAsyncOperation&>& WebRequestAsyncOperation::completed() const {
    if (_request) return _request->_completed;
    // An empty handle's event is never raised; listeners added to it are dropped.
    static Event<const WebRequestAsyncOperation&>* never = new Event<const WebRequestAsyncOperation&>();
    never->Clear();
    return *never;
}

}  // namespace kiln
