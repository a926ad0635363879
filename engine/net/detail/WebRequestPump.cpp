/*
 * Carries web requests from sending to completion on one thread, without blocking. Start sorts a
 * request by its scheme into a libcurl transfer, a file read or a refusal and queues it. Each Pump
 * lets libcurl advance, during which the callbacks write body, headers and progress into the
 * Transfer and its request. Transfers that are over then leave the queue, and Finish, Release and
 * the completed event follow in that order. Abort and Reset take requests out of the same queue
 * early, so a request found there has not been completed yet.
 */
#include "engine/net/detail/WebRequestPump.h"

#include "engine/net/WebRequest.h"
#include "engine/net/detail/WebUrl.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/FileText.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>

namespace kiln::detail {

// Per-request state, held by unique_ptr because libcurl keeps raw pointers to it (private data,
// callback data, error buffer). Its address must stay the same while the queue grows or shrinks.
struct WebRequestPump::Transfer {
    enum class Kind { Network, File, Refused };

    std::shared_ptr<WebRequest> request;
    Kind kind = Kind::Network;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl writes here during the transfer, so the buffer must outlive the easy handle. An
    // empty string means no detailed message was given.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::uint8_t> body;
    std::string statusLine;
    std::string refusal;      // Kind::Refused: the error text
    float sentAt = 0.0f;      // Time::realtimeSinceStartup at Send
    bool finished = false;    // libcurl reported the transfer done
    bool timedOut = false;
    // Meaningful only once finished is set; a timed-out transfer still holds CURLE_OK here.
    CURLcode code = CURLE_OK;
};

namespace {

// One redirect more than this makes libcurl fail the transfer, which ends as a ConnectionError.
constexpr long kMaxRedirects = 32;
// With no announced length, progress approaches 1 as bytes arrive; half-way at this many bytes.
constexpr double kUnknownLengthHalfway = 1024.0 * 1024.0;


std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Blank input gives an empty string; without this test, first would be npos and substr would
    // throw.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string UpperCase(std::string text) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 can be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    // The search resumes behind the inserted text. Otherwise a replacement that contains the
    // searched text, or equals it, would loop for ever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

float Fraction(curl_off_t now, curl_off_t total) {
    if (total <= 0) return 0.0f;
    return static_cast<float>(std::clamp(static_cast<double>(now) / static_cast<double>(total), 0.0, 1.0));
}

}  // namespace

// libcurl callbacks. They only record what arrives; completion is the pump's.
struct WebRequestCallbacks {
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<WebRequestPump::Transfer*>(user);
        const std::size_t bytes = size * count;
        transfer->body.insert(transfer->body.end(), data, data + bytes);
        // Assigned from the body size rather than summed, so it counts only the response being
        // collected now.
        transfer->request->_downloadedBytes = transfer->body.size();
        // libcurl treats any other count as a write error and fails the transfer.
        return bytes;
    }

    // One header line per call, the status line of each response included.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<WebRequestPump::Transfer*>(user);
        WebRequest& request = *transfer->request;
        const std::size_t bytes = size * count;
        // The header map is moved into the state and back again below, which spares a copy of the
        // map for every header line.
        ResponseHeaderState state{transfer->statusLine, request._responseCode, std::move(request._responseHeaders)};
        // A status line begins another response, so the bytes of a redirect page do not end up in
        // front of the final body.
        if (ReadResponseHeaderLine(std::string_view(data, bytes), state)) transfer->body.clear();
        transfer->statusLine = std::move(state.statusLine);
        request._responseCode = state.responseCode;
        request._responseHeaders = std::move(state.headers);
        return bytes;
    }

    static int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
        auto* transfer = static_cast<WebRequestPump::Transfer*>(user);
        WebRequest& request = *transfer->request;
        if (downTotal > 0) {
            request._downloadProgress = Fraction(downNow, downTotal);
        } else if (downNow > 0) {
            // Without a known total, n bytes give n / (n + 1 MiB): 1 MiB reads as 0.5 and 3 MiB as
            // 0.75, always below 1 in exact arithmetic.
            const double received = static_cast<double>(downNow);
            request._downloadProgress = static_cast<float>(received / (received + kUnknownLengthHalfway));
        }
        // With no upload total the value stays untouched, which preserves the 1.0 that Start sets
        // for an empty upload.
        if (upTotal > 0) request._uploadProgress = Fraction(upNow, upTotal);
        // A non-zero return would make libcurl abort the transfer.
        return 0;
    }
};

bool ReadResponseHeaderLine(std::string_view data, ResponseHeaderState& state) {
    const std::string line = Trim(data);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or an interim 1xx) replaces the last one.
        state.statusLine = line;
        state.headers.clear();
        // Cleared first, so an unreadable status line cannot keep the code of the previous
        // response.
        state.responseCode = 0;
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos) {
            // Three digits at most: strtol of a long digit run would clamp or overflow a code.
            const std::string_view code = std::string_view(line).substr(blank + 1, 3);
            long value = 0;
            std::size_t digits = 0;
            while (digits < code.size() && code[digits] >= '0' && code[digits] <= '9') value = value * 10 + (code[digits++] - '0');
            // "HTTP/1.1 404 Not Found" gives 404, while "HTTP/1.1 40" has only two digits and
            // leaves 0.
            if (digits == 3) state.responseCode = value;
        }
        return true;
    }
    const std::size_t colon = line.find(':');
    // The blank line that ends the headers, and lines without a name, are skipped. Returning false
    // keeps the body.
    if (colon == std::string::npos || colon == 0) return false;
    const std::string name = UpperCase(Trim(std::string_view(line).substr(0, colon)));
    const std::string value = Trim(std::string_view(line).substr(colon + 1));
    // Names are stored in upper case, so "Accept: a" followed by "accept: b" becomes one entry,
    // ACCEPT with "a, b".
    auto [it, added] = state.headers.try_emplace(name, value);
    if (!added) it->second += ", " + value;
    return false;
}

WebRequestPump& WebRequestPump::Get() {
    static ContextSlot<WebRequestPump> pump([]() -> WebRequestPump* { return new WebRequestPump(); });
    return pump.Get();
}

WebRequestPump::~WebRequestPump() {
    // Must run before the multi handle is cleaned up, because Release still detaches easy handles
    // from it.
    Reset();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

// Creates the multi handle on first use, so file reads and refusals alone never initialise
// libcurl. The result may be null, which StartNetwork checks.
void* WebRequestPump::Multi() {
    if (!_multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _multi = curl_multi_init();
    }
    return _multi;
}

// Only queues the request: even a refused address completes in a later Pump, which gives the
// caller time to add a listener to the returned handle.
void WebRequestPump::Start(std::shared_ptr<WebRequest> request) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.request = std::move(request);
    t.sentAt = Time::realtimeSinceStartup();
    WebRequest& r = *t.request;
    // Nothing to upload counts as fully uploaded.
    if (r._uploadData.empty()) r._uploadProgress = 1.0f;

    const std::string scheme = SchemeOf(r._url);
    // Error texts quote this form, which leaves out user name, password and query string.
    const std::string shown = RedactedUrl(r._url);
    if (scheme == "http" || scheme == "https") {
        StartNetwork(t);
    } else if (scheme == "file") {
        t.kind = Transfer::Kind::File;
        // Finish relies on this check: it uses the last path of the list without testing for an
        // empty one.
        if (FileUrlPaths(r._url).empty()) {
            t.kind = Transfer::Kind::Refused;
            t.refusal = "The address '" + shown + "' names no file on this machine";
        }
    } else {
        t.kind = Transfer::Kind::Refused;
        t.refusal = scheme.empty() ? "The address '" + shown + "' has no scheme (http, https or file)"
                                   : "Unsupported URL scheme '" + scheme + "' in '" + shown + "' (http, https and file are supported)";
    }
    _transfers.push_back(std::move(transfer));
}

// Sets up the easy handle and joins it to the multi handle. If libcurl gives no handle, the
// transfer turns into a refusal and reports its error through the normal path.
void WebRequestPump::StartNetwork(Transfer& t) {
    CURLM* multi = static_cast<CURLM*>(Multi());
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) {
        t.kind = Transfer::Kind::Refused;
        t.refusal = "libcurl could not start a transfer";
        return;
    }
    t.easy = easy;
    const WebRequest& r = *t.request;
    curl_easy_setopt(easy, CURLOPT_URL, r._url.c_str());
    // Lets Pump get from a libcurl message back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited too, so a server cannot send a request on to a file or another
    // protocol.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "kiln-webrequest");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestCallbacks::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestCallbacks::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestCallbacks::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    for (const auto& [name, value] : r._requestHeaders)
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before a large body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    // libcurl does not copy this list, so it is kept in the Transfer and freed only after the easy
    // handle is gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    if (r._method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes. Without it the
        // data would be measured as a C string and cut at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r._uploadData.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r._uploadData.data());
    }
    curl_multi_add_handle(multi, easy);
}

void WebRequestPump::Pump() {
    if (_transfers.empty()) return;
    if (_multi) {
        CURLM* multi = static_cast<CURLM*>(_multi);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // The loop only marks transfers. Removing a handle here would invalidate the message that
        // libcurl returned for it.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (!transfer) continue;
            transfer->finished = true;
            transfer->code = message->data.result;
        }
    }

    // Take the finished ones out first: finishing may log, and a log listener
    // may abort or send other requests.
    const float now = Time::realtimeSinceStartup();
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        Transfer& t = **it;
        const int timeout = t.request->_timeoutSeconds;
        // A transfer that finished in this same pump is not timed out, however late. The limit
        // covers the whole request: sent at 5.0 with a timeout of 10, it expires in the first pump
        // at 15.0 or later. Zero or less means no limit.
        if (t.kind == Transfer::Kind::Network && !t.finished && timeout > 0 && now - t.sentAt >= static_cast<float>(timeout))
            t.timedOut = true;
        if (t.kind == Transfer::Kind::Network && !t.finished && !t.timedOut) {
            ++it;
            continue;
        }
        done.push_back(std::move(*it));
        it = _transfers.erase(it);
    }
    for (auto& t : done) {
        // Finish comes before Release because it still reads the response code from the easy
        // handle.
        Finish(*t);
        Release(*t);
    }
    // A separate loop, so the first listener already sees every request of this pump completed.
    // The done list keeps the requests alive until their events have run.
    for (auto& t : done)
        CallGuarded(nullptr, "WebRequest completed", [&] { t->request->RaiseCompleted(); });
}

void WebRequestPump::Finish(Transfer& t) {
    WebRequest& r = *t.request;
    switch (t.kind) {
        case Transfer::Kind::Refused:
            r.Complete(WebRequest::Result::ConnectionError, t.refusal, {});
            return;
        case Transfer::Kind::File: {
            const std::vector<std::string> paths = FileUrlPaths(r._url);
            // Tries the path as written before the decoded one, so a file really named "a%20b"
            // wins over "a b". Directories and unreadable files are passed over.
            for (const std::string& path : paths) {
                std::error_code ec;
                std::string bytes;
                if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path, bytes)) continue;
                // A file has no HTTP status, so a successful read reports 200 as a web server
                // would.
                r._responseCode = 200;
                r.Complete(WebRequest::Result::Success, {}, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                return;
            }
            r.Complete(WebRequest::Result::ConnectionError, "Cannot read the file '" + paths.back() + "'", {});
            return;
        }
        case Transfer::Kind::Network: break;
    }
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    // Zero means libcurl saw no response; the code read from the header lines then stays.
    if (code != 0) r._responseCode = code;
    // Tested first because a timed-out transfer still has CURLE_OK and would otherwise pass for a
    // success. The bytes received so far are handed over.
    if (t.timedOut) {
        r.Complete(WebRequest::Result::ConnectionError, "Request timeout", std::move(t.body));
    } else if (t.code != CURLE_OK) {
        std::string error = t.errorBuffer[0] != '\0' ? Trim(t.errorBuffer) : curl_easy_strerror(t.code);
        // libcurl's message may quote the full address, so each exact occurrence is swapped for
        // the redacted form.
        r.Complete(WebRequest::Result::ConnectionError, ReplaceAll(std::move(error), r._url, RedactedUrl(r._url)),
                   std::move(t.body));
    } else if (r._responseCode >= 400) {
        // A 404 arrives here with CURLE_OK, since the transfer itself worked. The body is kept, as
        // servers often explain the error there.
        std::string error = t.statusLine.empty() ? "HTTP error " + std::to_string(r._responseCode) : t.statusLine;
        r.Complete(WebRequest::Result::ProtocolError, std::move(error), std::move(t.body));
    } else {
        r.Complete(WebRequest::Result::Success, {}, std::move(t.body));
    }
}

// Frees the libcurl side only; request and body remain usable. Cleared pointers make a second call
// harmless.
void WebRequestPump::Release(Transfer& t) {
    if (t.easy) {
        // An easy handle has to leave the multi handle before it is cleaned up.
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) {
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }
}

void WebRequestPump::Abort(WebRequest& request) {
    const auto it = std::find_if(_transfers.begin(), _transfers.end(),
                                 [&](const std::unique_ptr<Transfer>& t) { return t->request.get() == &request; });
    if (it == _transfers.end()) return;   // being finished by this very pump
    std::unique_ptr<Transfer> transfer = std::move(*it);
    // Taken out of the queue before the event is raised, so a listener may send or abort requests
    // without disturbing this code.
    _transfers.erase(it);
    Release(*transfer);
    transfer->request->Complete(WebRequest::Result::ConnectionError, "Request aborted", std::move(transfer->body));
    transfer->request->RaiseCompleted();
}

void WebRequestPump::Reset() {
    // The queue is emptied first, so an Abort made while requests are being completed finds
    // nothing to abort twice.
    std::vector<std::unique_ptr<Transfer>> dropped = std::move(_transfers);
    _transfers.clear();
    for (auto& t : dropped) {
        Release(*t);
        t->request->Complete(WebRequest::Result::ConnectionError, "Request aborted", {});
        // Dropping the listeners also frees any handles they hold, which could otherwise keep the
        // request alive through its own event.
        t->request->_completed.Clear();
    }
}

void WebRequestPump::WaitForActivity(int maxMilliseconds) {
    if (!_multi || _transfers.empty()) return;
    const bool waiting = std::any_of(_transfers.begin(), _transfers.end(),
                                     [](const std::unique_ptr<Transfer>& t) { return t->kind != Transfer::Kind::Network; });
    // These complete in the next Pump without any socket activity, so polling would only delay
    // them.
    if (waiting) return;
    curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, std::max(maxMilliseconds, 0), nullptr);
}

}  // namespace kiln::detail
