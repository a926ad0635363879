/*
 * Keeps debug lines per engine context and prepares the list that one render phase draws. Add
 * stores a line with its expiry time; BeginRenderPhase runs the gizmo hooks, drops finished lines
 * and copies the rest to frameLines. The gizmo switch and the listeners are shared by the whole
 * process instead.
 */
#include "engine/runtime/detail/DebugLines.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <utility>

namespace kiln::detail {

namespace {

struct StoredLine {
    DebugLine line;
    double expiresAt = 0.0;   // game time
    bool drawn = false;       // by at least one render phase
};

struct State {
    std::vector<StoredLine> lines;
    std::vector<DebugLine> frameLines;
    bool inGizmoPass = false;
};

State& S() {
    static ContextSlot<State> state;
    return state.Get();
}

// A program setting rather than world state: test worlds leave it alone.
bool& GizmosOn() {
    static bool on = true;
    return on;
}

std::vector<std::function<void(RenderPhaseStep)>>& Listeners() {
    // Never deleted, so the list stays usable while other statics are destroyed at exit.
    static auto* listeners = new std::vector<std::function<void(RenderPhaseStep)>>();   // registered once per process
    return *listeners;
}

void Notify(RenderPhaseStep step) {
    for (const auto& listener : Listeners()) CallGuarded(nullptr, "debug drawing", [&] { listener(step); });
}

// A throwing OnDrawGizmos is logged by the hook boundary; the flag must still drop.
struct GizmoPassScope {
    GizmoPassScope() { S().inGizmoPass = true; }
    ~GizmoPassScope() { S().inGizmoPass = false; }
};


}  // namespace

void DebugLines::Add(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    const double expiresAt = Time::timeAsDouble() + (duration > 0.0f ? static_cast<double>(duration) : 0.0);
    S().lines.push_back({{start, end, color, depthTest}, expiresAt, false});
}

void DebugLines::BeginRenderPhase() {
    Notify(RenderPhaseStep::BeforeGizmos);
    if (GizmosOn()) {
        // The scope closes before the lines are collected, so the flag is already down when the
        // AfterGizmos listeners run.
        GizmoPassScope scope;
        ObjectStore::Get().Broadcast(Hook::DrawGizmos);
    }
    State& s = S();
    const double now = Time::timeAsDouble();
    // Expiry alone is not enough: a line of duration 0 added at 3.0 has expired by the next phase
    // but is kept until drawn once. This must run before the loop below sets drawn, or such a line
    // would never reach frameLines.
    std::erase_if(s.lines, [now](const StoredLine& l) { return l.drawn && now >= l.expiresAt; });
    s.frameLines.clear();
    for (StoredLine& l : s.lines) {
        l.drawn = true;
        s.frameLines.push_back(l.line);
    }
    Notify(RenderPhaseStep::AfterGizmos);
}

const std::vector<DebugLine>& DebugLines::FrameLines() { return S().frameLines; }

bool DebugLines::InGizmoPass() { return S().inGizmoPass; }

void DebugLines::SetGizmosEnabled(bool enabled) { GizmosOn() = enabled; }
bool DebugLines::GizmosEnabled() { return GizmosOn(); }

void DebugLines::AddRenderPhaseListener(std::function<void(RenderPhaseStep)> listener) {
    Listeners().push_back(std::move(listener));
}

}  // namespace kiln::detail
