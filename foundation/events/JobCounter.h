#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace PelkoEngine {

/// Joins a number of asynchronous sub-tasks: each is counted in with BeginJob
/// and out with EndJob, and when the count returns to 0 the cycle's callbacks
/// run once. Owned by its user (a screen, a transition, a facade); main thread
/// only.
///
/// Count the caller itself in first, start the sub-tasks (each counted in),
/// then count the caller out: the end callbacks then run exactly once whether
/// the sub-tasks finish later or inside their own start.
///
/// A cycle ends in EndJob:
///   1. the one-shot callbacks given to this cycle's BeginJob calls run in the
///      order given (the list is taken and emptied first, so a callback may
///      open the next cycle with BeginJob);
///   2. then the end callback of the constructor runs.
class JobCounter final {
public:
    using DCallback = std::function<void()>;

    /// `onEnd` runs whenever the count returns to 0; it may be empty.
    explicit JobCounter(DCallback onEnd);
    /// `onBegin` runs whenever the count leaves 0, before the job is counted
    /// (the count is still 0 inside it); either callback may be empty.
    JobCounter(DCallback onBegin, DCallback onEnd);

    /// Counts one sub-task in. `onEnd` (may be empty) runs once, when the
    /// current cycle ends. The first BeginJob of a cycle drops any one-shot
    /// callbacks left from before and runs `onBegin`; a BeginJob made from
    /// inside `onBegin` joins the cycle being opened.
    void BeginJob(DCallback onEnd = {});
    /// Counts one sub-task out; at count 0 it does nothing, without a message.
    void EndJob();

    bool _pHasJobs() const { return _count > 0; }

private:
    std::int32_t _count = 0;
    DCallback _onBegin;
    DCallback _onEnd;
    std::vector<DCallback> _onNextEnd;
    bool _isBeginning = false;   // inside _onBegin: a nested BeginJob must not open the cycle again
};

}  // namespace PelkoEngine
