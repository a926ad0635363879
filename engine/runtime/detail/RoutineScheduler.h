#pragma once

#include <cstddef>

namespace kiln::detail {

enum class RoutinePhase { Frame, FixedStep, EndOfFrame };

/// The frame loop's side of the routine scheduler.
struct RoutineScheduler {
    /// Resumes every routine whose wait is over in this phase, in start order.
    static void Resume(RoutinePhase phase);
    /// Runs due Invoke/InvokeRepeating calls (game time).
    static void RunInvokes();
    /// Destroys every routine and pending call (test worlds, shutdown).
    static void Reset();
    /// Routines started and not yet finished or stopped, and pending calls.
    static std::size_t Count();
};

}  // namespace kiln::detail
