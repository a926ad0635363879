/*
 * Runs coroutines step by step and makes delayed calls, with the state held per engine context. A
 * co_await only records in the promise what is waited for, then suspends; Resume later reads that
 * record through IsDue and continues the due routines with Drive. An Entry's stack holds a routine
 * and the children it awaits, and only the top is resumed. Stopping flags an entry and leaves the
 * erase to Sweep, so walks over the map stay valid. Delayed calls sit in a separate list that
 * RunInvokes works through.
 */
#include "engine/runtime/Routine.h"

#include "engine/runtime/EngineContext.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/detail/RoutineScheduler.h"

#include <map>
#include <string>
#include <vector>

namespace kiln {

namespace detail {

Routine RoutinePromise::get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }

namespace {
std::suspend_always Request(RoutinePromise& p, WaitKind kind, double value = 0.0) {
    p.wait = kind;
    p.waitValue = value;
    // IsDue compares this frame with the current one, so a wait whose time is already reached
    // still lasts until a later frame.
    p.requestFrame = Time::frameCount();
    return {};
}
}  // namespace

std::suspend_always RoutinePromise::await_transform(NextFrame) { return Request(*this, WaitKind::NextFrame); }
std::suspend_always RoutinePromise::await_transform(WaitSeconds w) {
    // The target is fixed at the co_await: 0.5 s requested at time 2.0 stores 2.5, and the first
    // frame phase at or after that resumes the routine.
    return Request(*this, WaitKind::Seconds, Time::timeAsDouble() + w.seconds);
}
std::suspend_always RoutinePromise::await_transform(WaitRealSeconds w) {
    return Request(*this, WaitKind::RealSeconds, static_cast<double>(Time::realtimeSinceStartup()) + w.seconds);
}
std::suspend_always RoutinePromise::await_transform(WaitFixedStep) { return Request(*this, WaitKind::FixedStep); }
std::suspend_always RoutinePromise::await_transform(WaitEndOfFrame) { return Request(*this, WaitKind::EndOfFrame); }
std::suspend_always RoutinePromise::await_transform(WaitUntil w) {
    predicate = std::move(w.predicate);
    return Request(*this, WaitKind::Until);
}
std::suspend_always RoutinePromise::await_transform(WaitWhile w) {
    predicate = std::move(w.predicate);
    return Request(*this, WaitKind::While);
}
std::suspend_always RoutinePromise::await_transform(Routine&& child) {
    // Release takes the frame from the awaited Routine, whose destructor would otherwise destroy
    // it. The promise owns it until Drive moves it to the stack.
    this->child = child.Release();
    return Request(*this, WaitKind::Child);
}

namespace {

struct Entry {
    std::uint64_t id = 0;
    InstanceID owner = 0;
    std::string ownerName;
    std::vector<Routine::Handle> stack;   // bottom: the started routine; top: the one running
    bool stopped = false;
};

struct Invocation {
    std::uint64_t order = 0;
    InstanceID owner = 0;
    std::string key;
    std::function<void()> fn;
    double nextTime = 0.0;
    double rate = -1.0;
    bool cancelled = false;
};

struct SchedulerState {
    std::map<std::uint64_t, Entry> entries;   // ordered by start: repeatable resumption order
    std::uint64_t nextId = 0;
    std::vector<std::uint64_t> driving;   // routines whose step is on the call stack
    std::vector<Invocation> invocations;
    std::uint64_t nextInvokeOrder = 0;
    bool runningInvokes = false;
    ~SchedulerState();
};

ContextSlot<SchedulerState> gScheduler;
SchedulerState& S() { return gScheduler.Get(); }

// Goes from the top down, because a child may hold references into the frame of the parent
// awaiting it. A child still held by a promise is not on the stack, so it is destroyed separately.
void DestroyFrames(Entry& e) {
    for (auto it = e.stack.rbegin(); it != e.stack.rend(); ++it) {
        Routine::Handle h = *it;
        if (h.promise().child) h.promise().child.destroy();
        h.destroy();
    }
    e.stack.clear();
}

SchedulerState::~SchedulerState() {
    for (auto& [id, e] : entries) DestroyFrames(e);
}

// Runs the top routine until it waits on something other than a child
// routine, unwinding finished children into their parents.
bool IsDriving(std::uint64_t id) {
    // Several ids can be present: a step that starts another routine drives that one inside its
    // own call.
    for (std::uint64_t d : S().driving)
        if (d == id) return true;
    return false;
}

// When A awaits B, the stack grows from [A] to [A, B] and B's first step runs in this same call;
// when B ends, it is popped and A goes on. The id stays in driving meanwhile, so a Stop from
// inside the step only sets the flag and does not destroy a running frame.
void Drive(Entry& e) {
    S().driving.push_back(e.id);
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle top = e.stack.back();
        top.promise().wait = WaitKind::None;
        top.resume();
        // Tested before done(), since a coroutine that let an exception escape is also at its
        // final suspend point and would pass for one that ended normally. The parent never sees
        // the error: the whole chain ends.
        if (top.promise().error) {
            std::string reason = "exception";
            try {
                std::rethrow_exception(top.promise().error);
            } catch (const std::exception& ex) {
                reason = ex.what();
            } catch (...) {
            }
            Debug::LogException(reason + " (in a routine of " + (e.ownerName.empty() ? std::string("nobody") : e.ownerName) + ")");
            e.stopped = true;
            break;
        }
        if (top.done()) {
            top.destroy();
            e.stack.pop_back();
            continue;   // resume the parent at once
        }
        if (top.promise().wait == WaitKind::Child) {
            Routine::Handle child = top.promise().child;
            // Cleared as the stack takes over the frame, so DestroyFrames cannot destroy it twice.
            // An empty child pushes nothing, and the parent is resumed at once.
            top.promise().child = {};
            if (child) e.stack.push_back(child);
            continue;   // the child's first step runs now
        }
        break;
    }
    S().driving.pop_back();
    if (e.stopped || e.stack.empty()) {
        DestroyFrames(e);
        e.stopped = true;
    }
}

// Fixed-step and end-of-frame waits depend on the phase alone and can end in the frame that made
// them. The others need the Frame phase of a later frame: WaitSeconds{0} requested in frame 10 is
// due in frame 11 at the earliest.
bool IsDue(const RoutinePromise& p, RoutinePhase phase) {
    const std::int64_t frame = Time::frameCount();
    switch (p.wait) {
        case WaitKind::FixedStep: return phase == RoutinePhase::FixedStep;
        case WaitKind::EndOfFrame: return phase == RoutinePhase::EndOfFrame;
        default: break;
    }
    if (phase != RoutinePhase::Frame || frame <= p.requestFrame) return false;
    switch (p.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return Time::timeAsDouble() >= p.waitValue;
        case WaitKind::RealSeconds: return static_cast<double>(Time::realtimeSinceStartup()) >= p.waitValue;
        // An empty predicate counts as met for both kinds; calling an empty std::function would
        // throw.
        case WaitKind::Until: return !p.predicate || p.predicate();
        case WaitKind::While: return !p.predicate || !p.predicate();
        default: return false;
    }
}

void Sweep() {
    for (auto it = S().entries.begin(); it != S().entries.end();) {
        // An entry whose step is still on the call stack is kept, because Drive holds a reference
        // to it.
        if (it->second.stopped && !IsDriving(it->second.id)) it = S().entries.erase(it);
        else ++it;
    }
}

}  // namespace

void RoutineScheduler::Resume(RoutinePhase phase) {
    auto& entries = S().entries;
    if (entries.empty()) return;
    const std::uint64_t lastId = entries.rbegin()->first;   // routines started now wait for the next phase
    for (auto it = entries.begin(); it != entries.end() && it->first <= lastId; ++it) {
        Entry& e = it->second;
        if (e.stopped || e.stack.empty()) continue;
        RoutinePromise& p = e.stack.back().promise();
        bool due = false;
        try {
            due = IsDue(p, phase);
        } catch (const std::exception& ex) {
            Debug::LogException(std::string(ex.what()) + " (in a wait condition of " + e.ownerName + ")");
            e.stopped = true;
            continue;
        }
        if (due) Drive(e);
    }
    Sweep();
}

void RoutineScheduler::RunInvokes() {
    SchedulerState& s = S();
    const double now = Time::timeAsDouble();
    s.runningInvokes = true;
    // Index walk: a call may add invocations, which wait for the next frame.
    const std::size_t count = s.invocations.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (s.invocations[i].cancelled || now < s.invocations[i].nextTime) continue;
        // Copied because the call may add invocations and reallocate the vector, destroying the
        // function while it runs. The element is reached by index for the same reason.
        std::function<void()> fn = s.invocations[i].fn;
        // Counts from the planned time, not from now: with nextTime 1.0, rate 0.5 and now 2.2 it
        // runs once, moves to 1.5 and runs again next frame until it has caught up.
        if (s.invocations[i].rate > 0.0) s.invocations[i].nextTime += s.invocations[i].rate;
        else s.invocations[i].cancelled = true;
        const InstanceID owner = s.invocations[i].owner;
        if (owner != 0 && !FindLive(owner)) {
            s.invocations[i].cancelled = true;
            continue;
        }
        try {
            fn();
        } catch (const std::exception& ex) {
            Debug::LogException(std::string(ex.what()) + " (in Invoke '" + s.invocations[i].key + "')");
        }
    }
    s.runningInvokes = false;
    std::erase_if(s.invocations, [](const Invocation& inv) { return inv.cancelled; });
}

std::size_t RoutineScheduler::Count() {
    std::size_t count = 0;
    for (const auto& [id, e] : S().entries)
        if (!e.stopped) ++count;
    for (const Invocation& inv : S().invocations)
        if (!inv.cancelled) ++count;
    return count;
}

void RoutineScheduler::Reset() {
    // nextId is not reset, so a handle from before cannot name a routine started afterwards.
    for (auto& [id, e] : S().entries) DestroyFrames(e);
    S().entries.clear();
    S().invocations.clear();
    S().driving.clear();
}

}  // namespace detail

bool RoutineHandle::IsRunning() const {
    auto& entries = detail::S().entries;
    // Ids start at 1, so a default handle finds nothing. A stopped entry can remain until the next
    // Sweep, hence the second test.
    auto it = entries.find(_id);
    return it != entries.end() && !it->second.stopped;
}

namespace Routines {

RoutineHandle Start(Routine routine, InstanceID owner, const char* ownerName) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    auto& s = detail::S();
    const std::uint64_t id = ++s.nextId;
    detail::Entry& e = s.entries[id];
    e.id = id;
    e.owner = owner;
    e.ownerName = ownerName ? ownerName : "";
    e.stack.push_back(handle);
    detail::Drive(e);
    // The first step may already end the routine. With another step on the call stack the entry is
    // left for Sweep; IsRunning is false either way.
    if (e.stopped && s.driving.empty()) s.entries.erase(id);
    return RoutineHandle(id);
}

void Stop(RoutineHandle handle) {
    auto& s = detail::S();
    auto it = s.entries.find(handle.id());
    if (it == s.entries.end() || it->second.stopped) return;
    it->second.stopped = true;
    // A routine stopping itself is torn down once its step returns.
    if (!detail::IsDriving(it->first)) detail::DestroyFrames(it->second);
}

void StopAllOwnedBy(InstanceID owner) {
    if (owner == 0) return;
    for (auto& [id, e] : detail::S().entries)
        if (e.owner == owner && !e.stopped) Stop(RoutineHandle(id));
}

int RunningCount() {
    int n = 0;
    for (auto& [id, e] : detail::S().entries)
        if (!e.stopped) ++n;
    return n;
}

void Invoke(InstanceID owner, std::string key, std::function<void()> fn, float delay, float rate) {
    if (!fn) return;
    auto& s = detail::S();
    detail::Invocation inv;
    inv.order = ++s.nextInvokeOrder;
    inv.owner = owner;
    inv.key = std::move(key);
    inv.fn = std::move(fn);
    inv.nextTime = Time::timeAsDouble() + std::max(0.0f, delay);
    inv.rate = rate;
    s.invocations.push_back(std::move(inv));
}

void CancelInvoke(InstanceID owner, const std::string& key) {
    // Only marks, since a function called by RunInvokes may cancel calls during its walk; the
    // erase follows that walk.
    for (auto& inv : detail::S().invocations)
        if (inv.owner == owner && (key.empty() || inv.key == key)) inv.cancelled = true;
}

bool IsInvoking(InstanceID owner, const std::string& key) {
    for (const auto& inv : detail::S().invocations)
        if (!inv.cancelled && inv.owner == owner && (key.empty() || inv.key == key)) return true;
    return false;
}

}  // namespace Routines
}  // namespace kiln
