/*
 * Switches UI input off by disabling an event system, and on again by enabling the same one.
 * RequestInputBlocked only files with the arbiter, which calls back into SetInputBlocked and
 * _pIsInputBlocked. The remembered handle is the blocked state itself: there is no separate flag
 * to keep in step.
 */
#include "foundation/ui/KGUIInputBlocker.h"

#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/ui/EventSystem.h"

#include "foundation/state/BooleanStateRequests.h"

#include <memory>
#include <string>

namespace PelkoEngine {

namespace {

kiln::Ref<kiln::EventSystem>& BlockedEventSystem() {
    static kiln::ContextSlot<kiln::Ref<kiln::EventSystem>> blocked;
    return blocked.Get();
}

// The arbiter calls the getter while it is being constructed. Both callbacks use only
// BlockedEventSystem, so they do not re-enter BlockRequests while its slot is being filled.
std::unique_ptr<BooleanStateRequests> MakeRequests() {
    return std::make_unique<BooleanStateRequests>([](bool value) { KGUIInputBlocker::SetInputBlocked(value); },
                                                  [] { return KGUIInputBlocker::_pIsInputBlocked(); }, false,
                                                  BooleanStateRequests::ERequestField::SOURCE);
}

BooleanStateRequests& BlockRequests() {
    // One arbiter per engine context: another run's requests name dead objects.
    static kiln::ContextSlot<BooleanStateRequests> requests([] { return MakeRequests().release(); });
    return requests.Get();
}

void LogError(const char* text) { kiln::Debug::LogError(std::string(KGUIInputBlocker::LOG_TAG) + text); }

}  // namespace

void KGUIInputBlocker::RequestInputBlocked(bool wantBlocked, const kiln::Object* requester, std::int32_t priority) {
    // The state is true for block and withdraw alike; once the last request is gone the arbiter
    // falls back to its default, false.
    BlockRequests().RequestState(wantBlocked, requester, priority, true);
}

bool KGUIInputBlocker::_pIsInputBlocked() { return static_cast<bool>(BlockedEventSystem()); }

void KGUIInputBlocker::SetInputBlocked(bool wantBlocked) {
    kiln::Ref<kiln::EventSystem>& blocked = BlockedEventSystem();
    if (wantBlocked) {
        kiln::EventSystem* current = kiln::EventSystem::current();
        if (!current) {
            LogError("SetInputBlocked: No current EventSystem");
            // The handle stays as it was, so the getter still reports unblocked and a later
            // refresh tries again.
            return;
        }
        blocked = current;
        current->SetEnabled(false);
        return;
    }
    kiln::EventSystem* eventSystem = blocked.Get();
    if (!eventSystem) {
        LogError("SetInputBlocked: No blocked EventSystem");
        return;
    }
    eventSystem->SetEnabled(true);
    blocked.Reset();
}

}  // namespace PelkoEngine
