#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kiln {
class WebRequest;
}

namespace kiln::detail {

struct WebRequestCallbacks;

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
