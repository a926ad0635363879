#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include "foundation/events/JobCounter.h"
#include "foundation/init/InitialisationProxy.h"
#include "services/analytics/AnalyticsDictionary.h"
#include "services/analytics/IAnalyticsSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine::Analytics {

/// The one entry point for analytics events. A component of a boot-scene
/// object, driven as a start-up job by an InitialisationProxy whose
/// `_targetScript` is this facade. Its back-ends (IAnalyticsSystem
/// components) sit on its object and on active objects below it; the scene
/// lists the objects whose back-end receives custom events in
/// `_mainEventSystems`.
///
/// Start-up (the proxy calls OnStartInitialising, then OnUpdateInitialising
/// each frame):
///   1. INITIALISING. Disabled (`_disableAnalytics`): nothing is started.
///      Otherwise every back-end on an active object is started, and the
///      global data is pushed to them (SET_ALL: the dictionary, SET_ONE: pair
///      by pair).
///   2. Once every started back-end has reported (at once when none waits),
///      an empty queue means FINISHED; otherwise the events parked by
///      SendOrQueueCustomEvent go out from the next update on, one per
///      `_queuedEventSpacingSecs` of game time (one per frame at 0), and the
///      update that sends the last one ends the job.
///   A back-end that has not reported after `_initTimeoutSecs` of unscaled
///   time is given up on with a warning naming it, so start-up always ends;
///   it stays a back-end and a late report is ignored.
///
/// Events (CustomEvent) are refused with an error until FINISHED and dropped
/// without a word while disabled. Each main event system gets, by its global
/// data handling: NONE, a copy of the event's data with the global pairs
/// applied (global values win); SET_ONE, the caller's data; SET_ALL, the
/// whole global dictionary first and then the caller's data. Back-ends that
/// do not process an event are counted in one warning per event.
///
/// One facade at a time: a second one logs "[AnalyticsFacade] Instance
/// already exists" and destroys its own object. The facade is not kept
/// across scene loads. The queue is class-wide and takes events before any
/// facade exists; each test world starts with no facade and an empty queue.
/// Main thread only.
class AnalyticsFacade final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(PelkoEngine::Analytics::AnalyticsFacade, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsFacade] ";
    static constexpr bool DISABLE_ANALYTICS_DEFAULT = false;
    /// Unscaled seconds a back-end may take to report its start-up.
    static constexpr float INIT_TIMEOUT_SECS_DEFAULT = 30.0f;

    static void Reflect(kiln::TypeBuilder<AnalyticsFacade>& type);

    /// An event parked before the facade could send it; holds its own data.
    struct QueuedCustomEventData {
        std::string _eventId;
        AnalyticsDictionary _eventData;
    };

    /// The live facade, or nullptr. A loan for the current hook.
    static AnalyticsFacade* _pInstance();
    static int _pQueuedEventCount();

    bool _pIsDisabled() const { return _disableAnalytics; }
    /// FINISHED and not disabled.
    bool _pIsInitialized() const;

    /// Sends one event now (see above); `eventData` may be null and stays the
    /// caller's. Failures are logged; nothing is returned.
    void CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData);
    void CustomEvent(const std::string& eventId, const AnalyticsDictionary& eventData) { CustomEvent(eventId, &eventData); }

    /// Sends at once through a live, initialised facade; drops the event when
    /// the live facade is disabled; otherwise parks a copy (empty for null)
    /// at the end of the class-wide queue.
    static void SendOrQueueCustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData);

    /// Sets (non-null value) or removes (null) one global pair by the update
    /// rule (AnalyticsDictionary::Apply). When that changed the data and the
    /// back-ends have been found, SET_ONE back-ends get the pair at once.
    void SetGlobalData(const std::string& key, const AnalyticsValue& value);
    const AnalyticsDictionary& _pGlobalData() const { return _globalData; }

    // InitialisationProxy::ITarget
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override;

    /// Scene data (also set by tests before the start-up job starts).
    std::vector<kiln::Ref<kiln::GameObject>> _mainEventSystems;
    bool _disableAnalytics = DISABLE_ANALYTICS_DEFAULT;
    float _queuedEventSpacingSecs = 0.0f;
    /// Values not above 0 (or not finite) use INIT_TIMEOUT_SECS_DEFAULT.
    float _initTimeoutSecs = INIT_TIMEOUT_SECS_DEFAULT;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class SystemJob : std::uint8_t { OPEN, ENDED, GIVEN_UP };

    void Init(std::function<void()> onComplete);
    void FindSystems();
    void FindMainEventSystems();
    void PushGlobalDataToActiveSystems();
    void EndSystemJob(std::uint64_t run, std::size_t index);
    void GiveUpWaitingForSystems();
    void DeliverEvent(const std::string& eventId, const AnalyticsDictionary* eventData);
    float InitTimeoutSecs() const;

    std::optional<std::vector<kiln::Ref<IAnalyticsSystem>>> _mainEventSystemsInt;
    std::optional<std::vector<kiln::Ref<IAnalyticsSystem>>> _activeSystems;
    AnalyticsDictionary _globalData;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    bool _isSendingQueuedEvents = false;
    float _queuedEventTimer = 0.0f;

    // Start-up bookkeeping: one entry per _activeSystems entry.
    std::unique_ptr<PelkoEngine::JobCounter> _initJobs;
    std::vector<SystemJob> _systemJobs;
    std::uint64_t _initRun = 0;  // a report from an earlier start-up is ignored
    float _initWaitSecs = 0.0f;
};

}  // namespace PelkoEngine::Analytics
