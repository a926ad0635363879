#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/EngineContext.h"
#include "foundation/events/AutoEvent.h"
#include "foundation/init/JobManager.h"
#include "foundation/singletons/PelkoMonoSingleton.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class InitialisationObject;

/// The start-up coordinator: a singleton (kept across scene loads with the
/// default settings) that owns the JobManager, takes every job component as
/// it is created, and raises a one-shot finished event whenever the count of
/// unfinished jobs falls to zero. Main thread only.
///
/// Life of a scene's jobs:
///   1. the facade initialises (creating its JobManager) before the first job
///      registers, because each job's Awake goes through _pInstance;
///   2. each job's Awake calls addToQueue; with _orderByNumberPrefix the
///      queued jobs are sorted and the numbered ones chained in order;
///   3. before the facade's first frame (Start) the start time is taken, which
///      allows jobs to start, and the facade's direct children are queued
///      again, so every number link is known to the scheduler;
///   4. every frame (Update) one scheduling pass runs;
///   5. when nothing is left unfinished the _pOnFinished subscribers run once
///      and are dropped. Jobs of later scenes raise it again.
///
/// Numbered names: a name is numbered when it starts with a decimal digit.
/// CompareNumberPrefix orders unnumbered names first (all equal), then by the
/// dotted integers: "1" < "1.2" < "1.10" < "2" < "10"; "1" == "01" == "1.";
/// reading stops at the first character that is neither digit nor '.', so
/// "3a" == "3b"; an empty segment reads 0, so "2.x" < "2.1".
class InitialisationFacade final : public PelkoMonoSingleton<InitialisationFacade>, public JobManager::IOwner {
    KILN_COMPONENT(InitialisationFacade, PelkoMonoSingleton<InitialisationFacade>);

public:
    static constexpr bool DO_DEBUG = false;
    static void Reflect(kiln::TypeBuilder<InitialisationFacade>& type);

    // JobManager::IOwner
    std::string _pName() const override { return "InitialisationFacade"; }
    /// True from the facade's first frame on (its start time is above 0).
    bool _pCanStartJobs() const override { return _queueStartTime > 0.0f; }

    /// One-shot subscribers: each runs at the next completion and is then
    /// dropped. The list is taken before it runs, so one added meanwhile waits
    /// for the completion after.
    PelkoEngine::AutoEvent<>::OneShotList& _pOnFinished() { return _onFinished._pOnNextEvent; }
    /// No job manager yet, or nothing unfinished. Still true right after a
    /// scene load until the new scene's jobs exist.
    bool _pHasFinished() const;

    /// Queues a job (null: nothing). Again for a queued job: its dependency
    /// list is registered again, which adds links listed since.
    void addToQueue(InitialisationObject* obj);
    void removeFromQueue(InitialisationObject* obj);

    /// The facade's diagnostic log; silent while DO_DEBUG is false.
    static void Log(std::string_view message, const kiln::Object* context = nullptr);
    /// When on (default off), the job diagnostics ("Starting job 'X'",
    /// "Job 'X' started", "Job 'X' finished", "All jobs finished. Time taken:
    /// [t] secs.") go to the engine log. Reset to off between test worlds.
    static void SetLogJobs(bool logJobs);
    static bool IsLoggingJobs() { return DO_DEBUG || _logJobs; }

    /// -1, 0 or +1 (see above).
    static int CompareNumberPrefix(std::string_view a, std::string_view b);

    /// The scheduler, or null before the facade initialised. A loan.
    JobManager* _pJobManager() const { return _jobManager.get(); }

protected:
    void OnInitialise() override;
    void Start() override;
    void Update() override;

private:
    void DoOrderByNumberPrefix();
    void OnAllJobsFinished();

    bool _orderByNumberPrefix = false;
    float _queueStartTime = 0.0f;   // realtimeSinceStartup before the first frame; 0 until then
    std::unique_ptr<JobManager> _jobManager;
    std::optional<std::vector<kiln::Ref<InitialisationObject>>> _objects;
    PelkoEngine::AutoEvent<> _onFinished;

    inline static kiln::ContextStatic<bool> _logJobs{false};
};
