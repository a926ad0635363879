#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class WebRequest;
}

namespace kiln::detail {

struct WebRequestCallbacks;

/// What the header lines of a response say so far. Lines come from the
/// server: any bytes at all are read without fault.
struct ResponseHeaderState {
    std::string statusLine;                      // the last "HTTP/..." line
    long responseCode = 0;                       // its code; 0 when unreadable
    std::map<std::string, std::string> headers;  // upper-case names; repeats joined by ", "
};

/// Reads one header line as libcurl hands it (CR LF included). A status
/// line starts a new response (after a redirect or an interim 1xx): the
/// headers so far are dropped and true is returned, so the caller drops the
/// body too.
bool ReadResponseHeaderLine(std::string_view line, ResponseHeaderState& state);

/// Runs every WebRequest in flight: one libcurl multi handle, pumped in the
/// engine's BeforeUpdate phase (no threads), plus file reads and refused
/// addresses that complete on the next pump. Holds each request until it is
/// done. Main thread only.
///
/// One pump:
///  1. libcurl moves every transfer on as far as it can without blocking;
///  2. transfers that finished, file reads, refusals and transfers past their
///     time-out are completed, in the order they were sent;
///  3. then their `completed` events are raised, in the same order, each
///     guarded (an exception is logged, the others still run). Requests sent
///     from those listeners wait for the next pump.
class WebRequestPump final {
public:
    static WebRequestPump& Get();
    ~WebRequestPump();

    void Start(std::shared_ptr<WebRequest> request);
    /// Completes the request as aborted and raises its event at once.
    void Abort(WebRequest& request);
    void Pump();
    /// Drops every request in flight without events (end of a test world).
    void Reset();

    /// For tests that wait on a real server: blocks until a transfer's socket
    /// has activity or `maxMilliseconds` pass; returns at once when a file
    /// read or refusal is waiting, or nothing is in flight.
    void WaitForActivity(int maxMilliseconds);
    std::size_t inFlightCount() const { return _transfers.size(); }

private:
    friend struct WebRequestCallbacks;

/// What the header lines of a response say so far. Lines come from the
/// server: any bytes at all are read without fault.
struct ResponseHeaderState {
    std::string statusLine;                      // the last "HTTP/..." line
    long responseCode = 0;                       // its code; 0 when unreadable
    std::map<std::string, std::string> headers;  // upper-case names; repeats joined by ", "
};

/// Reads one header line as libcurl hands it (CR LF included). A status
/// line starts a new response (after a redirect or an interim 1xx): the
/// headers so far are dropped and true is returned, so the caller drops the
/// body too.
bool ReadResponseHeaderLine(std::string_view line, ResponseHeaderState& state);
    struct Transfer;

    WebRequestPump() = default;
    void* Multi();
    void StartNetwork(Transfer& transfer);
    void Finish(Transfer& transfer);
    void Release(Transfer& transfer);

    void* _multi = nullptr;                              // CURLM
    std::vector<std::unique_ptr<Transfer>> _transfers;   // in the order sent
};

}  // namespace kiln::detail
