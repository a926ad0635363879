#pragma once

#include <cstdint>

namespace kiln {
class Object;
}

namespace PelkoEngine {

/// Blocks all canvas-UI input while any party asks for it, by disabling the
/// current event system. Parties file and withdraw requests through a
/// BooleanStateRequests arbiter, keyed by the requester's instance id; the
/// highest-priority request decides. Static state for the whole run (reset
/// between test worlds); no instances. Main thread only.
///
/// 1. The first request that turns the outcome to "blocked" disables
///    kiln::EventSystem::current() and remembers that event system.
/// 2. The withdrawal that turns it back re-enables that same event system,
///    whatever became current in between, and forgets it.
/// Failures (logged, state unchanged):
///  - blocking with no current event system: the error "[KGUIInputBlocker]
///    SetInputBlocked: No current EventSystem"; input stays unblocked, so a
///    later withdrawal of that request does nothing and logs nothing;
///  - unblocking when the remembered event system is gone: the error
///    "[KGUIInputBlocker] SetInputBlocked: No blocked EventSystem".
/// An event system destroyed while blocked turns _pIsInputBlocked false, and
/// the next request that wants a block blocks the then-current one.
class KGUIInputBlocker final {
public:
    static constexpr const char* LOG_TAG = "[KGUIInputBlocker] ";

    KGUIInputBlocker() = delete;

    /// Files (wantBlocked) or withdraws the block request of `requester` (any
    /// engine object; null is refused by the arbiter with an error).
    static void RequestInputBlocked(bool wantBlocked, const kiln::Object* requester, std::int32_t priority);
    /// True while the event system this class disabled is alive.
    static bool _pIsInputBlocked();
    /// The arbiter's setter (see above); call RequestInputBlocked instead.
    static void SetInputBlocked(bool wantBlocked);
};

}  // namespace PelkoEngine
