#pragma once

#include "engine/core/Event.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequestAsyncOperation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

class WebForm;

namespace detail {
class WebRequestPump;
struct WebRequestCallbacks;
}  // namespace detail

/// One HTTP request (GET, form POST or raw-body POST), or one read of a
/// file:// address, run by the engine without threads: libcurl's multi
/// interface is pumped once per frame, before Update. Main thread only.
/// Owned through std::shared_ptr; the engine holds a request while it is in
/// flight, so dropping every handle does not stop it (Abort does).
///
///     auto request = WebRequest::Get("https://example.org/time");
///     request->SetRequestHeader("Accept", "text/plain");
///     WebRequestAsyncOperation operation = request->Send();
///     ... later frames: if (operation.isDone()) use request->result() ...
///
/// 1. Make the request, then set headers, the download handler and the
///    time-out. These setters are allowed only before Send.
/// 2. Send() once. Nothing completes inside Send, not even a file read or a
///    refused address: the earliest completion is the engine's next network
///    step, which runs once per frame just before Update (so a request sent
///    in Update completes on the next frame at the earliest).
/// 3. Poll isDone() (or listen to the operation's `completed`), then read
///    result(), error(), responseCode(), the headers and the handler.
///
/// Addresses: http and https go to the network (redirects followed, up to 32,
/// to http and https only); file:///abs/path (or file://localhost/...) reads
/// the file from disk; every other scheme, or none, ends as ConnectionError
/// with an error naming the scheme. Pinning a caller to some of these schemes
/// is the caller's business.
///
/// Errors: a transfer that fails (no connection, name not found, the time-out,
/// Abort, a missing file) is ConnectionError; a response with status >= 400 is
/// ProtocolError with error() the status line ("HTTP/1.1 404 Not Found");
/// a body the Texture or AssetBundle handler cannot decode is
/// DataProcessingError. The response code is kept in every case (0 when no
/// response arrived). Nothing is logged: the caller decides.
///
/// Secrets: ToString(), the only form meant for logs, shows the address
/// without query string, fragment or user name; error texts never hold the
/// full address either.
///
/// A test world's end (static reset) drops every request in flight without
/// raising `completed`; those requests read as aborted.
class WebRequest final : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result : int { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };

    /// A GET with a Buffer handler.
    static std::shared_ptr<WebRequest> Get(std::string_view url);
    /// A POST of the form's fields (WebForm::data()) with content type
    /// application/x-www-form-urlencoded and a Buffer handler.
    static std::shared_ptr<WebRequest> Post(std::string_view url, const WebForm& form);
    /// A POST of `body` as it is, with that content type ("application/json")
    /// and a Buffer handler.
    static std::shared_ptr<WebRequest> Post(std::string_view url, std::string_view body, std::string_view contentType);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return _url; }
    const std::string& method() const { return _method; }   // "GET" or "POST"
    /// The body a POST sends ("" for a GET).
    const std::string& uploadData() const { return _uploadData; }

    // ---- Before Send (a call after Send asserts and changes nothing) --------

    /// Sets a request header, replacing one of the same name (names compare
    /// without regard to case). Post has already set Content-Type, which this
    /// may replace. A name that is not an HTTP token, or a value holding a
    /// line break, is refused with an error.
    void SetRequestHeader(std::string_view name, std::string_view value);
    /// The header as set, by name in any case; nullopt when not set.
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    /// Replaces the handler with a new, empty one of this type.
    void SetDownloadHandler(DownloadHandlerType type);
    /// Longest time in seconds from Send to completion, counted on the
    /// engine's real-time clock (the driven clock in tests); 0 (the default)
    /// or less waits for ever. Ends as ConnectionError "Request timeout".
    void SetTimeout(int seconds);
    int timeout() const { return _timeoutSeconds; }

    // ---- Running ------------------------------------------------------------

    /// Starts the request and returns its operation. A second Send asserts and
    /// returns the same operation.
    WebRequestAsyncOperation Send();
    /// Stops a request in flight: it is done at once with ConnectionError
    /// "Request aborted" and `completed` is raised inside this call. A request
    /// not sent yet, or done, is left as it is.
    void Abort();

    bool isSent() const { return _sent; }
    bool isDone() const { return _done; }
    Result result() const { return _result; }
    /// Why the request failed; "" while in progress and on success.
    const std::string& error() const { return _error; }
    /// The HTTP status of the last response (after redirects); 0 before one
    /// arrived. 200 for a file read, 0 when the file could not be read.
    long responseCode() const { return _responseCode; }

    /// A response header by name in any case; nullopt when the response had
    /// none. Headers sent more than once read as their values joined by ", ".
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    /// Every response header with its name in upper case ("DATE",
    /// "CONTENT-TYPE"), so exact lookups match whatever case the server used.
    /// Filled as the response arrives; empty for file reads.
    const std::map<std::string, std::string>& GetResponseHeaders() const { return _responseHeaders; }

    /// Body bytes received so far over the body's announced length, 0..1.
    /// With no announced length it grows toward 1 with every byte (an
    /// estimate, so a caller watching for stalls still sees movement). Reads
    /// 1 once done, whatever the result.
    float downloadProgress() const { return _downloadProgress; }
    /// Bytes of the POST body sent over its length, 0..1; 1 for a request
    /// without a body once sent, and 1 once done.
    float uploadProgress() const { return _uploadProgress; }
    /// Body bytes received so far (after any content decoding).
    std::uint64_t downloadedBytes() const { return _downloadedBytes; }

    /// Always present; see DownloadHandler for when it holds data.
    const DownloadHandler& downloadHandler() const { return _handler; }

    /// "GET https://host/path": the form for logs (see Secrets above).
    std::string ToString() const;

private:
    friend class detail::WebRequestPump;
    friend struct detail::WebRequestCallbacks;
    friend class WebRequestAsyncOperation;

    WebRequest(std::string_view method, std::string_view url);

    /// Marks the request done and hands the body to the handler, which may
    /// turn a success into DataProcessingError. No event.
    void Complete(Result result, std::string error, std::vector<std::uint8_t> body);
    /// Raises `completed` once and drops its listeners.
    void RaiseCompleted();

    std::string _method;
    std::string _url;
    std::string _uploadData;
    std::vector<std::pair<std::string, std::string>> _requestHeaders;
    DownloadHandler _handler;
    int _timeoutSeconds = 0;

    bool _sent = false;
    bool _done = false;
    Result _result = Result::InProgress;
    std::string _error;
    long _responseCode = 0;
    std::map<std::string, std::string> _responseHeaders;
    float _downloadProgress = 0.0f;
    float _uploadProgress = 0.0f;
    std::uint64_t _downloadedBytes = 0;
    Event<const WebRequestAsyncOperation&> _completed;
};

/// "Success", "ConnectionError", ... (the enumerator's name).
const char* ToString(WebRequest::Result result);

}  // namespace kiln
