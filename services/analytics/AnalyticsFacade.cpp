/*
 * Sends analytics events to a set of back-ends, holding them back until start-up is over.
 * OnStartInitialising runs Init, which starts the back-ends in _activeSystems and counts their
 * open jobs. OnUpdateInitialising then watches the timeout and, once the jobs are done, drains the
 * queue one event at a time before the state becomes FINISHED. Events go to _mainEventSystemsInt,
 * global data changes to _activeSystems. The queue lives outside the component, so
 * SendOrQueueCustomEvent can take events before a facade exists. Back-ends are held as references
 * that are resolved at each use and skipped when dead.
 */
#include "services/analytics/AnalyticsFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <system_error>
#include <utility>

namespace PelkoEngine::Analytics {

namespace {

kiln::StaticRef<AnalyticsFacade> s_instance;

std::deque<AnalyticsFacade::QueuedCustomEventData>& CustomEventQueue() {
    static kiln::ContextSlot<std::deque<AnalyticsFacade::QueuedCustomEventData>> queue;
    return queue.Get();
}


std::string Tagged(std::string_view text) { return std::string(AnalyticsFacade::LOG_TAG) + std::string(text); }

kiln::Ref<IAnalyticsSystem> SystemRef(kiln::Component* component) {
    return component ? kiln::Ref<IAnalyticsSystem>::FromInstanceID(component->GetInstanceID()) : kiln::Ref<IAnalyticsSystem>();
}

std::string Describe(const kiln::Ref<IAnalyticsSystem>& system) {
    const kiln::Object* object = kiln::detail::FindLive(system.GetInstanceID());
    return object ? object->ToString() : std::string("a destroyed back-end");
}

std::string SecondsText(float seconds) {
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
}

}  // namespace

void AnalyticsFacade::Reflect(kiln::TypeBuilder<AnalyticsFacade>& type) {
    type.Field("_mainEventSystems", &AnalyticsFacade::_mainEventSystems);
    type.Field("_disableAnalytics", &AnalyticsFacade::_disableAnalytics);
    type.Field("_queuedEventSpacingSecs", &AnalyticsFacade::_queuedEventSpacingSecs);
    type.Field("_initTimeoutSecs", &AnalyticsFacade::_initTimeoutSecs);
}

AnalyticsFacade* AnalyticsFacade::_pInstance() { return s_instance.Get(); }

int AnalyticsFacade::_pQueuedEventCount() { return static_cast<int>(CustomEventQueue().size()); }

// Stays false while analytics is disabled, even though start-up still ends in FINISHED.
bool AnalyticsFacade::_pIsInitialized() const { return _initState == InitialisationState::FINISHED && !_disableAnalytics; }

// ---- Lifecycle -----------------------------------------------------------------

void AnalyticsFacade::Awake() {
    if (AnalyticsFacade* live = s_instance.Get(); live && live != this) {
        kiln::Debug::LogError(Tagged("Instance already exists"), this);
        kiln::Destroy(&gameObject());
        return;
    }
    s_instance = kiln::Ref<AnalyticsFacade>(this);
}

void AnalyticsFacade::OnDestroy() {
    // A duplicate destroyed by Awake never became the instance, so its end must not clear the live
    // one.
    if (s_instance.IsSame(this)) s_instance = kiln::Ref<AnalyticsFacade>();
}

// ---- Start-up ------------------------------------------------------------------

void AnalyticsFacade::OnStartInitialising() {
    _isSendingQueuedEvents = false;
    _initState = InitialisationState::INITIALISING;
    const kiln::Ref<AnalyticsFacade> self(this);
    // Init may run this before it returns, when analytics is disabled or every back-end reports at
    // once. With analytics disabled, queued events are still drained, but DeliverEvent discards
    // them.
    Init([self] {
        AnalyticsFacade* facade = self.Get();
        if (!facade) return;
        if (!CustomEventQueue().empty())
            facade->_isSendingQueuedEvents = true;  // the drain starts with the next update
        else
            facade->_initState = InitialisationState::FINISHED;
    });
}

void AnalyticsFacade::Init(std::function<void()> onComplete) {
    // A new run number makes reports from an earlier start-up fail the test in EndSystemJob, so
    // they cannot end jobs of this one.
    ++_initRun;
    _initWaitSecs = 0.0f;
    _systemJobs.clear();
    if (_disableAnalytics) {
        onComplete();
        return;
    }
    FindSystems();
    FindMainEventSystems();

    // The facade holds a job of its own until the global data is out, so the
    // completion never runs before that, even when every back-end reports at once.
    _initJobs = std::make_unique<PelkoEngine::JobCounter>(std::move(onComplete));
    _initJobs->BeginJob();
    const std::vector<kiln::Ref<IAnalyticsSystem>> systems = *_activeSystems;
    // Slots line up with _activeSystems by index. They begin as ENDED so that a back-end that is
    // gone has no job to wait for.
    _systemJobs.assign(systems.size(), SystemJob::ENDED);
    const kiln::Ref<AnalyticsFacade> self(this);
    const std::uint64_t run = _initRun;
    // With two back-ends, the first reporting at once and the second later, the open jobs go 1
    // (the facade's), 2, 1, 2, then 1 when the facade ends its own, and 0 at the late report.
    for (std::size_t i = 0; i < systems.size(); ++i) {
        IAnalyticsSystem* system = systems[i].Get();
        if (!system) continue;
        // Opened before the call, since the report may arrive inside it and would be taken for a
        // repeat if the slot were still ENDED.
        _systemJobs[i] = SystemJob::OPEN;
        _initJobs->BeginJob();
        const bool willReport = system->Initialise([self, run, i] {
            if (AnalyticsFacade* facade = self.Get()) facade->EndSystemJob(run, i);
        });
        // A back-end with nothing to wait for must not report, but one that
        // did must not end a second job (the facade's own).
        if (!willReport && _systemJobs[i] == SystemJob::OPEN) {
            _systemJobs[i] = SystemJob::ENDED;
            _initJobs->EndJob();
        }
    }
    PushGlobalDataToActiveSystems();
    _initJobs->EndJob();
}

void AnalyticsFacade::FindSystems() {
    std::vector<kiln::Ref<IAnalyticsSystem>> systems;
    for (kiln::Component* component : gameObject().GetComponentsInChildren<kiln::Component>(false))
        if (dynamic_cast<IAnalyticsSystem*>(component)) systems.push_back(SystemRef(component));
    _activeSystems = std::move(systems);
}

void AnalyticsFacade::FindMainEventSystems() {
    std::vector<kiln::Ref<IAnalyticsSystem>> systems;
    for (const kiln::Ref<kiln::GameObject>& entry : _mainEventSystems) {
        kiln::GameObject* object = entry.Get();
        if (!object) continue;
        kiln::Component* found = nullptr;
        for (kiln::Component* component : object->components()) {
            if (dynamic_cast<IAnalyticsSystem*>(component)) {
                found = component;
                break;
            }
        }
        if (!found) {
            kiln::Debug::LogError(
                Tagged("FindMainEventSystems: Failed to find IAnalyticsSystem script on GameObject: ") + object->ToString(),
                this);
            continue;
        }
        systems.push_back(SystemRef(found));
    }
    _mainEventSystemsInt = std::move(systems);
}

void AnalyticsFacade::PushGlobalDataToActiveSystems() {
    if (!_activeSystems) return;
    const std::vector<kiln::Ref<IAnalyticsSystem>> systems = *_activeSystems;
    for (const kiln::Ref<IAnalyticsSystem>& ref : systems) {
        IAnalyticsSystem* system = ref.Get();
        if (!system) continue;
        switch (system->_pGlobalDataHandling()) {
            case EGlobalDataHandling::SET_ALL:
                system->SetAllGlobalData(_globalData);
                break;
            case EGlobalDataHandling::SET_ONE: {
                const AnalyticsDictionary pairs = _globalData;  // a back-end may set global data meanwhile
                for (const auto& [key, value] : pairs) system->SetGlobalData(key, value);
                break;
            }
            case EGlobalDataHandling::NONE:
                break;
        }
    }
}

void AnalyticsFacade::EndSystemJob(std::uint64_t run, std::size_t index) {
    // Drops reports from an earlier run before touching the slots, whose indexes now belong to the
    // current one.
    if (run != _initRun || index >= _systemJobs.size() || !_initJobs) return;
    switch (_systemJobs[index]) {
        case SystemJob::OPEN:
            _systemJobs[index] = SystemJob::ENDED;
            _initJobs->EndJob();
            return;
        case SystemJob::ENDED:
            kiln::Debug::LogWarning(Tagged("Init: ") + Describe((*_activeSystems)[index]) +
                                        " reported its start-up more than once; the repeat is ignored",
                                    this);
            return;
        case SystemJob::GIVEN_UP:
            return;  // already warned about when it was given up on
    }
}

void AnalyticsFacade::GiveUpWaitingForSystems() {
    // Ending the last job runs the completion, so mark them all first.
    std::vector<std::size_t> givenUp;
    for (std::size_t i = 0; i < _systemJobs.size(); ++i) {
        if (_systemJobs[i] != SystemJob::OPEN) continue;
        _systemJobs[i] = SystemJob::GIVEN_UP;
        givenUp.push_back(i);
        kiln::Debug::LogWarning(Tagged("Init: ") + Describe((*_activeSystems)[i]) + " has not reported its start-up after " +
                                    SecondsText(InitTimeoutSecs()) + " s; going on without it",
                                this);
    }
    for (std::size_t i = 0; i < givenUp.size(); ++i)
        if (_initJobs) _initJobs->EndJob();
}

float AnalyticsFacade::InitTimeoutSecs() const {
    // Zero, negative, infinite and NaN settings fall back to the default, so none of them can
    // switch the timeout off.
    return std::isfinite(_initTimeoutSecs) && _initTimeoutSecs > 0.0f ? _initTimeoutSecs : INIT_TIMEOUT_SECS_DEFAULT;
}

InitialisationState AnalyticsFacade::OnUpdateInitialising() {
    if (!_isSendingQueuedEvents) {
        if (_initState == InitialisationState::INITIALISING && _initJobs && _initJobs->_pHasJobs()) {
            // Unscaled, so the timeout runs on while game time is slowed or stopped.
            _initWaitSecs += kiln::Time::unscaledDeltaTime();
            if (_initWaitSecs >= InitTimeoutSecs()) GiveUpWaitingForSystems();
        }
        // Read after the give-up, which can run the completion: with an empty queue, FINISHED is
        // returned in this same update.
        return _initState;
    }
    // With a spacing of 0.5 and updates of 0.2 s, the timer goes 0.5, 0.3, 0.1, -0.1, so the next
    // event leaves on the third update after the last one. The overshoot is not carried over, and
    // a spacing of 0 still sends just one event per update.
    if (_queuedEventTimer > 0.0f) _queuedEventTimer -= kiln::Time::deltaTime();
    auto& queue = CustomEventQueue();
    if (_queuedEventTimer <= 0.0f && !queue.empty()) {
        // Taken out of the queue before delivery, so a back-end that queues another event
        // meanwhile does not disturb it. New events join the back, which keeps the order.
        QueuedCustomEventData next = std::move(queue.front());
        queue.pop_front();
        // Calls DeliverEvent directly, since CustomEvent refuses events until the state is
        // FINISHED.
        DeliverEvent(next._eventId, &next._eventData);
        _queuedEventTimer = _queuedEventSpacingSecs;
    }
    if (queue.empty()) _initState = InitialisationState::FINISHED;
    return _initState;
}

// ---- Events --------------------------------------------------------------------

void AnalyticsFacade::CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) {
    if (_disableAnalytics) return;
    if (_initState != InitialisationState::FINISHED) {
        kiln::Debug::LogError(Tagged("CustomEvent: AnalyticsFacade is not initialized: ") + eventId, this);
        return;
    }
    DeliverEvent(eventId, eventData);
}

void AnalyticsFacade::DeliverEvent(const std::string& eventId, const AnalyticsDictionary* eventData) {
    if (_disableAnalytics || !_mainEventSystemsInt) return;
    AnalyticsDictionary merged = eventData ? *eventData : AnalyticsDictionary();
    // Global values win over the event's own: Level = 3 with global Level = 5 and Lang = "en" goes
    // out as Level = 5, Lang = "en".
    for (const auto& [key, value] : _globalData) merged.Apply(key, value);

    const std::vector<kiln::Ref<IAnalyticsSystem>> systems = *_mainEventSystemsInt;
    int notProcessed = 0;
    for (const kiln::Ref<IAnalyticsSystem>& ref : systems) {
        IAnalyticsSystem* system = ref.Get();
        if (!system) continue;
        // Back-ends that keep global data themselves get the caller's pointer as it is, null
        // included. Only NONE is given the merged copy, which is never null.
        const AnalyticsDictionary* data = eventData;
        switch (system->_pGlobalDataHandling()) {
            case EGlobalDataHandling::NONE:
                data = &merged;
                break;
            case EGlobalDataHandling::SET_ONE:
                break;
            case EGlobalDataHandling::SET_ALL:
                // Refreshed before each event, because SetGlobalData does not push changes to
                // these back-ends.
                system->SetAllGlobalData(_globalData);
                break;
        }
        if (!system->CustomEvent(eventId, data)) ++notProcessed;
    }
    if (notProcessed > 0)
        kiln::Debug::LogWarning(Tagged(std::to_string(notProcessed) + " analytics systems did not process the event: " + eventId),
                                this);
}

void AnalyticsFacade::SendOrQueueCustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) {
    if (AnalyticsFacade* facade = _pInstance()) {
        if (facade->_pIsInitialized()) {
            facade->CustomEvent(eventId, eventData);
            return;
        }
        // Disabled also reads as not initialized, so it is tested apart: the event is dropped here
        // instead of joining the queue.
        if (facade->_pIsDisabled()) return;
    }
    // Null data becomes an empty dictionary here, so a queued event is later delivered with a
    // non-null pointer.
    CustomEventQueue().push_back({eventId, eventData ? *eventData : AnalyticsDictionary()});
}

// ---- Global data ---------------------------------------------------------------

void AnalyticsFacade::SetGlobalData(const std::string& key, const AnalyticsValue& value) {
    // A value set before start-up is only stored, and Init pushes it later. An unchanged value is
    // not sent again.
    if (!_globalData.Apply(key, value) || !_activeSystems) return;
    const std::vector<kiln::Ref<IAnalyticsSystem>> systems = *_activeSystems;
    for (const kiln::Ref<IAnalyticsSystem>& ref : systems) {
        IAnalyticsSystem* system = ref.Get();
        // SET_ALL back-ends get the change with the next event they receive, and NONE ones through
        // the merge. A removal reaches the back-end as a null value.
        if (system && system->_pGlobalDataHandling() == EGlobalDataHandling::SET_ONE) system->SetGlobalData(key, value);
    }
}

}  // namespace PelkoEngine::Analytics
