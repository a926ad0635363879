/*
 * Carries one request from set-up to its result, while the transfer itself runs in WebRequestPump.
 * The setters work until Send marks the request sent and hands the pump a shared handle. Complete
 * then stores the outcome and lets the download handler decode the body, and RaiseCompleted tells
 * the listeners as a separate step, so they find the result already in place.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/WebForm.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/net/detail/WebUrl.h"

#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cctype>

namespace kiln {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: toupper is undefined for negative char values, which bytes
               // above 127 can be.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// RFC 9110 token characters.
bool IsToken(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
    });
}

bool IsFieldValue(std::string_view value) {
    // The explicit length 3 puts the NUL byte into the set; a plain literal would end before it. A
    // line break in a value would end the header and start another.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

const char* ToString(WebRequest::Result result) {
    switch (result) {
        case WebRequest::Result::InProgress: return "InProgress";
        case WebRequest::Result::Success: return "Success";
        case WebRequest::Result::ConnectionError: return "ConnectionError";
        case WebRequest::Result::ProtocolError: return "ProtocolError";
        case WebRequest::Result::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

WebRequest::WebRequest(std::string_view method, std::string_view url) : _method(method), _url(url) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string_view url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string_view url, const WebForm& form) {
    return Post(url, form.data(), WebForm::kContentType);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string_view url, std::string_view body, std::string_view contentType) {
    std::shared_ptr<WebRequest> request(new WebRequest("POST", url));
    request->_uploadData = body;
    // Goes through the usual checks, so a content type holding a line break is logged and the POST
    // is left without this header.
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (!KILN_ASSERT(!_sent, "set request headers before Send")) return;
    if (!IsToken(name) || !IsFieldValue(value)) {
        Debug::LogError("WebRequest.SetRequestHeader: refused header '" + std::string(name) + "' of " + ToString() +
                        ": names are HTTP tokens and values hold no line breaks");
        return;
    }
    for (auto& [existing, existingValue] : _requestHeaders) {
        if (SameName(existing, name)) {
            // Only the value changes; the header keeps its place and the spelling of its first
            // name.
            existingValue = value;
            return;
        }
    }
    _requestHeaders.emplace_back(name, value);
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [existing, value] : _requestHeaders)
        if (SameName(existing, name)) return value;
    return std::nullopt;
}

void WebRequest::SetDownloadHandler(DownloadHandlerType type) {
    if (!KILN_ASSERT(!_sent, "choose the download handler before Send")) return;
    _handler = DownloadHandler(type);
}

void WebRequest::SetTimeout(int seconds) {
    if (!KILN_ASSERT(!_sent, "set the time-out before Send")) return;
    // Negative times become 0, which means no time limit.
    _timeoutSeconds = std::max(seconds, 0);
}

WebRequestAsyncOperation WebRequest::Send() {
    if (KILN_ASSERT(!_sent, "send a request once; make a new one to send again")) {
        // Set before Start, so the setters are already closed when the pump gets the request.
        _sent = true;
        // shared_from_this needs a shared_ptr owner, which the private constructor and the
        // factories provide.
        detail::WebRequestPump::Get().Start(shared_from_this());
    }
    return WebRequestAsyncOperation(shared_from_this());
}

void WebRequest::Abort() {
    // Before Send the pump has nothing to stop, and a finished request must keep its result.
    if (!_sent || _done) return;
    detail::WebRequestPump::Get().Abort(*this);
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    std::string key(name);
    // Response headers are stored under upper-case names, so raising the key gives a lookup in any
    // case.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = _responseHeaders.find(key);
    if (it == _responseHeaders.end()) return std::nullopt;
    return it->second;
}

std::string WebRequest::ToString() const { return _method + " " + detail::RedactedUrl(_url); }

void WebRequest::Complete(Result result, std::string error, std::vector<std::uint8_t> body) {
    _done = true;
    // The larger count wins: with 500 bytes already counted and an empty body handed over, as a
    // failed transfer may do, it stays 500.
    _downloadedBytes = std::max<std::uint64_t>(_downloadedBytes, body.size());
    _downloadProgress = 1.0f;
    _uploadProgress = 1.0f;
    // The body of a failed or error response is kept as bytes but not decoded, so a 404 page
    // cannot replace ProtocolError with a decoding error.
    const bool decode = result == Result::Success;
    // The label ends up in error texts and in the texture's name, hence the redacted address.
    if (!_handler.Complete(std::move(body), decode, detail::RedactedUrl(_url)) && decode) {
        result = Result::DataProcessingError;
        error = _handler.error();
    }
    _result = result;
    _error = std::move(error);
}

void WebRequest::RaiseCompleted() {
    // The listeners may drop the last outside handle; keep this request alive
    // until they have run.
    const WebRequestAsyncOperation operation(shared_from_this());
    _completed.Invoke(operation);
    // A listener that captured a handle to this request would otherwise keep it alive through its
    // own event.
    _completed.Clear();
}

}  // namespace kiln
