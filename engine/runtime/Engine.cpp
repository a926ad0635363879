/*
 * Drives an engine run from start-up through its frames to shutdown, and keeps the list of named
 * hooks that run in each phase of a frame. Initialise fills that list and sets up the clock,
 * random source and preferences; RunFrame then calls behaviours, hooks and routines in a fixed
 * order; Shutdown undoes the run and destroys the context. The hooks and run flags live in the
 * current EngineContext, while the after-shutdown functions belong to the process. Destroy only
 * queues an object, and RunFrame flushes that queue near the end of the frame.
 */
#include "engine/runtime/Engine.h"

#include "engine/EngineRegistration.h"
#include "engine/FrameOrder.h"

#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/detail/EngineState.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/detail/DebugLines.h"
#include "engine/runtime/detail/RoutineScheduler.h"

#include <array>
#include <memory>
#include <vector>

namespace kiln {

using detail::Hook;
using detail::ObjectStore;

namespace {
using detail::PhaseHook;
using HookList = detail::PhaseHookList;

// Creates a context when none exists, so a caller that only wants to ask must test
// EngineContext::Exists first, as isInitialised does.
detail::EngineState& E() { return EngineContext::Current().engine(); }

// Registered once per process (log writers), so not the context's.
std::vector<std::function<void()>>& AfterShutdown() {
    // Allocated on first use and never deleted, so it can be used during static initialisation and
    // static destruction alike.
    static auto* hooks = new std::vector<std::function<void()>>();
    return *hooks;
}

// Builds the phase's list on first need by filtering all hooks in the order added, then reuses it
// every frame until HooksChanged drops it. A hook added or removed by a running hook therefore
// takes effect the next time the phase runs, not in the current pass.
void RunHooks(Engine::Phase phase) {
    std::shared_ptr<const HookList>& slot = E().byPhase[static_cast<std::size_t>(phase)];
    if (!slot) {
        auto list = std::make_shared<HookList>();
        for (const PhaseHook& h : E().hooks)
            if (h.phase == phase) list->push_back(h);
        slot = std::move(list);
    }
    const std::shared_ptr<const HookList> hooks = slot;   // kept alive while a hook changes the hooks
    for (const PhaseHook& h : *hooks) detail::CallGuarded(nullptr, h.name.c_str(), h.fn);
}

void HooksChanged() { E().byPhase.fill(nullptr); }
}  // namespace

void Engine::Initialise(const EngineConfig& config) {
    detail::RegisterEngine();
    // The current context, or a new one: what was set before (a window's
    // settings) belongs to this run.
    if (!E().initialised) {
        // Skipped when Initialise is called again without a Shutdown. Adding the hooks again would
        // move them behind those the program has added since.
        for (const detail::ModuleHook& hook : detail::ModuleHooks()) AddPhaseHook(hook.phase, hook.name, hook.run);
    }
    Application::SetIdentity(config.productName, config.organisationName, config.identifier, config.dataFolderName);
    if (!config.contentDirectory.empty()) Application::SetContentDirectory(config.contentDirectory);
    if (!config.dataDirectory.empty()) Application::SetDataDirectory(config.dataDirectory);
    Application::SetBatchMode(config.headless);
    Application::SetPlaying(true);
    Application::ResetQuit();
    detail::Clock::Reset();
    Random::InitState(config.seed);
    if (config.inMemoryPreferences) PlayerPrefs::OpenInMemory();
    else PlayerPrefs::Open(Application::persistentDataPath() + "/prefs.sqlite");
    E().initialised = true;
    E().quitNotified = false;
}

bool Engine::isInitialised() { return EngineContext::Exists() && E().initialised; }

void Engine::NotifyQuit() {
    if (E().quitNotified) return;
    // Set before anything is notified, so a quit handler that calls back into NotifyQuit returns
    // at once.
    E().quitNotified = true;
    ObjectStore::Get().ForEachActiveBehaviour([](Behaviour& b) {
        detail::CallGuarded(&b, "OnApplicationQuit", [&] { ObjectAccess::OnApplicationQuit(b); });
    });
    Application::quitting().Invoke();
    // Saved after the handlers have run, so that preferences they change are included.
    PlayerPrefs::Save();
}

// The order matters: behaviours must still exist for the quit notifications, and preferences stay
// open while the objects are destroyed. The context goes last, so the after-shutdown functions
// still find it, though isInitialised is already false for them.
void Engine::Shutdown() {
    if (!isInitialised()) return;
    NotifyQuit();
    ObjectStore::Get().Clear();
    detail::RoutineScheduler::Reset();
    PlayerPrefs::Close();
    Application::SetPlaying(false);
    E().initialised = false;
    for (auto& hook : AfterShutdown()) detail::CallGuarded(nullptr, "Engine::Shutdown", hook);
    EngineContext::DestroyCurrent();
}

void Engine::RegisterAfterShutdown(std::function<void()> hook) { AfterShutdown().push_back(std::move(hook)); }

void Engine::RunFrame(double realDeltaSeconds) {
    ObjectStore& store = ObjectStore::Get();
    detail::Clock::BeginFrame(realDeltaSeconds);
    // Needs the clock advanced first, as it reads this frame's unscaled delta.
    Input::Update(Time::unscaledDeltaTime());

    store.RunPendingStarts();
    while (detail::Clock::NextFixedStep()) {
        detail::Clock::SetInFixedStep(true);
        store.Broadcast(Hook::FixedUpdate);
        RunHooks(Phase::FixedStep);
        detail::RoutineScheduler::Resume(detail::RoutinePhase::FixedStep);
        detail::Clock::SetInFixedStep(false);
        // Objects created during this step get their Start before the next step's FixedUpdate.
        store.RunPendingStarts();
    }

    RunHooks(Phase::BeforeUpdate);
    // Covers objects created by the BeforeUpdate hooks, which would otherwise wait for the next
    // frame's first call.
    store.RunPendingStarts();
    store.Broadcast(Hook::Update);
    detail::RoutineScheduler::Resume(detail::RoutinePhase::Frame);
    detail::RoutineScheduler::RunInvokes();
    store.Broadcast(Hook::LateUpdate);

    detail::DebugLines::BeginRenderPhase();   // OnDrawGizmos, before the cameras draw
    RunHooks(Phase::Render);
    RunHooks(Phase::GUI);
    // The calls here set the order of the phases, not the enum, which lists Audio after
    // SceneLoads.
    RunHooks(Phase::Audio);
    detail::RoutineScheduler::Resume(detail::RoutinePhase::EndOfFrame);
    store.FlushDestroys(Time::timeAsDouble());
    RunHooks(Phase::SceneLoads);
}

void Engine::AddPhaseHook(Phase phase, std::string name, std::function<void()> hook) {
    // Names are unique across all phases, not within one. Adding a name again replaces the old
    // hook, even one in another phase, and puts the new one at the end of the order.
    RemovePhaseHook(name);
    E().hooks.push_back({phase, std::move(name), std::move(hook)});
    HooksChanged();
}

std::vector<std::string> Engine::PhaseHookNames(Phase phase) {
    std::vector<std::string> names;
    for (const PhaseHook& h : E().hooks)
        if (h.phase == phase) names.push_back(h.name);
    return names;
}

void Engine::RemovePhaseHook(const std::string& name) {
    // The cached lists are dropped only if a hook was really removed.
    if (std::erase_if(E().hooks, [&](const PhaseHook& h) { return h.name == name; }) > 0) HooksChanged();
}

}  // namespace kiln

// Destroy entry points (declared with Object).
namespace kiln {
void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // The queue holds an absolute due time: at 10.0 s a delay of 2.5 gives 12.5. A negative or NaN
    // delay fails the comparison and counts as 0.
    ObjectStore::Get().QueueDestroy(object, Time::timeAsDouble() + (delaySeconds > 0.0f ? delaySeconds : 0.0f));
}
void DestroyImmediate(Object* object) { ObjectStore::Get().DestroyNow(object); }
}  // namespace kiln
