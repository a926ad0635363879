#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace PelkoEngine {

/// A web request job as the web request queue drives it: the queue calls
/// Send() when the job's turn comes and counts the job as finished when the
/// request raises its result event, successfully or not (whether it
/// succeeded is the request's own business). Implemented by the downloads;
/// owned through a std::shared_ptr that the queue holds until the job ends.
///
/// The queue only ever adds result listeners, and it adds one when the job is
/// queued, before Send. A request raises `_pOnResult` once per Send, from
/// inside Send or later from a frame callback, never from another thread.
class IWebRequest {
public:
    using DOnResult = std::function<void()>;

    virtual ~IWebRequest() = default;

    /// Starts the request; it may finish (and raise `_pOnResult`) at once.
    virtual void Send() = 0;
    /// Adds a listener to `_pOnResult`; returns an id for Remove_pOnResult
    /// (0 when `onResult` is empty).
    virtual std::uint64_t Add_pOnResult(DOnResult onResult) = 0;
    /// Removes a listener by its id. An implementation that cannot remove
    /// listeners may refuse with std::logic_error.
    virtual void Remove_pOnResult(std::uint64_t listenerId) = 0;

    /// The name the queue gives the job in its logs.
    virtual std::string ToString() const { return "IWebRequest"; }
};

}  // namespace PelkoEngine
