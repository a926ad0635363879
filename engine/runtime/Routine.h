#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace kiln {

class Routine;

// ---- Awaitables ---------------------------------------------------------------
// Every wait but WaitFixedStep and WaitEndOfFrame lasts at least until the next
// frame's routine phase (after Update).

struct NextFrame {};                                   // resume in the next frame
struct WaitSeconds { float seconds = 0.0f; };          // game time: stops at time scale 0
struct WaitRealSeconds { float seconds = 0.0f; };      // unscaled time: goes on at time scale 0
struct WaitFixedStep {};                               // after the next physics step
struct WaitEndOfFrame {};                              // after rendering of this frame
// g++ 12 can destroy a lambda temporary inside a co_await expression too early
// when the lambda captures an object with a destructor by copy (a shared_ptr):
// build such a wait as a named local first (`WaitUntil wait{...}; co_await wait;`).
struct WaitUntil { std::function<bool()> predicate; }; // checked once per frame
struct WaitWhile { std::function<bool()> predicate; };

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, While, Child };

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double waitValue = 0.0;                  // target time, for timed waits
    std::int64_t requestFrame = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<RoutinePromise> child;   // owned until the scheduler takes it
    std::exception_ptr error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(WaitFixedStep);
    std::suspend_always await_transform(WaitEndOfFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(Routine&& child);
};
}  // namespace detail

/// A resumable routine: a coroutine that returns kiln::Routine.
///
///     kiln::Routine Blink() { for (;;) { co_await kiln::WaitSeconds{0.5f}; Toggle(); } }
///     _blinking = StartRoutine(Blink());
///
/// Nothing runs until it is started (Behaviour::StartRoutine or
/// Routines::Start), which runs its first step at once. `co_await` of another
/// Routine runs that one to its end, its first step at once. A Routine that is
/// never started is discarded without running. Do not keep raw pointers to
/// engine objects across a co_await: take them again from Refs.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }
    bool IsValid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

/// Names a started routine. Copyable; a handle to a routine that has ended or
/// been stopped reports !IsRunning() for good.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : _id(id) {}
    bool IsRunning() const;
    std::uint64_t id() const { return _id; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t _id = 0;
};

/// The routine scheduler. Routines with an owner stop when the owner's object
/// is deactivated or destroyed (not when a behaviour is only disabled).
namespace Routines {
/// Runs the first step now. `owner` 0: the routine belongs to nobody and runs
/// until it ends or is stopped.
RoutineHandle Start(Routine routine, InstanceID owner = 0, const char* ownerName = nullptr);
/// Stops it; the coroutine frame is destroyed (at once, or right after its
/// current step when it stops itself). Unknown or ended handles: nothing.
void Stop(RoutineHandle handle);
void StopAllOwnedBy(InstanceID owner);
int RunningCount();

/// Delayed and repeating calls on game time, keyed per owner. A repeating
/// call with rate <= 0 runs once. The first call of InvokeRepeating comes
/// after `delay` (0: in this frame's routine phase).
void Invoke(InstanceID owner, std::string key, std::function<void()> fn, float delay, float rate = -1.0f);
void CancelInvoke(InstanceID owner, const std::string& key);   // empty key: all of the owner's
bool IsInvoking(InstanceID owner, const std::string& key);     // empty key: any of the owner's
}  // namespace Routines

}  // namespace kiln
