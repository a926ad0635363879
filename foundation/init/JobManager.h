#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// A dependency scheduler for start-up jobs. Jobs are registered, linked to
/// the jobs they wait for and enabled; each Update is one pass that starts
/// every waiting job whose dependencies have finished and steps every running
/// one. Owned by its owner (InitialisationFacade), main thread only.
///
/// Jobs and the owner must be engine objects (components in practice): the
/// manager knows them by instance id and keeps only handles, so a job that
/// dies without unregistering is dropped at the next pass instead of being
/// called. A job that is not an engine object is refused with an assert.
///
/// Pass (Update), once per frame:
///   1. every registered job is visited in registration order; jobs that were
///      FINISHED before the pass are skipped, every other one is stepped and
///      counted while it is not FINISHED;
///   2. the count becomes the unfinished count; when it fell from above 0 to 0,
///      _pOnAllJobsFinished is raised.
/// Job step:
///   1. when the owner allows starts, a WAITING_TO_START job without unfinished
///      dependencies raises _pOnJobStarting, is asked to start, and on success
///      becomes RUNNING and raises _pOnJobStarted (else the attempt repeats in
///      the next pass);
///   2. a RUNNING job is updated; once it reports finished, or when it is
///      WAITING_TO_FINISH, it becomes FINISHED (raising _pOnJobFinished) when
///      no dependency is unfinished, else WAITING_TO_FINISH.
///
/// Callbacks and jobs may register, enable or unregister jobs during a pass:
/// jobs appended meanwhile are met later in the same walk, and removals do not
/// make the walk skip a job. A throw from a job or a listener is logged with
/// the job's name and the pass goes on.
///
/// A dependency link that closes a cycle is reported once, with the jobs on
/// the cycle, when it is added; the jobs of a cycle never start (nothing times
/// out), the rest of the graph is unaffected.
class JobManager final {
public:
    static constexpr const char* LOG_TAG = "[JobManager] ";

    /// The scheduler's view of a job. `NULL_` (registered, not enabled) is
    /// named so because NULL is a macro.
    enum class EJobState : int { NULL_ = 0, WAITING_TO_START = 1, RUNNING = 2, WAITING_TO_FINISH = 3, FINISHED = 4 };

    /// A unit of start-up work. The start and step calls are named StartJob
    /// and UpdateJob so that a component can be a job and keep its Start and
    /// Update hooks.
    class IJob {
    public:
        virtual ~IJob() = default;
        virtual std::string _pName() const = 0;
        /// True when the job has started; false means "ask again next pass".
        virtual bool StartJob() = 0;
        virtual void UpdateJob() = 0;
        virtual bool _pIsFinished() const = 0;
    };

    /// The party that decides when jobs may start at all.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual std::string _pName() const = 0;
        virtual bool _pCanStartJobs() const = 0;
    };

    /// `owner` may be null (or die later): then jobs may start at any time.
    explicit JobManager(IOwner* owner);
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    /// A job not yet registered is appended in state NULL_; then, with
    /// `enable`, EnableJob. Null: nothing.
    void RegisterJob(IJob* job, bool enable);
    /// Drops the job's record and its links from every other job. The
    /// unfinished count is corrected by the next pass.
    void UnregisterJob(IJob* job);
    /// `job` waits for `dep`. Nothing when either is null or `job` is not
    /// registered; an unregistered `dep` is registered (not enabled) first.
    void AddDependency(IJob* job, IJob* dep);
    void RemoveDependency(IJob* job, IJob* dep);
    /// NULL_ -> WAITING_TO_START and the unfinished count + 1; else nothing.
    void EnableJob(IJob* job);

    /// One scheduling pass (see above).
    void Update();

    bool _pHasAllJobsFinished() const { return _numUnfinishedJobs == 0; }
    /// The unfinished count as of the last pass plus enables since.
    int _pNumUnfinishedJobs() const { return _numUnfinishedJobs; }
    bool IsRegistered(const IJob* job) const;
    /// The job's state; NULL_ also for a job that is not registered.
    EJobState GetJobState(const IJob* job) const;

    kiln::Event<IJob&> _pOnJobStarting;
    kiln::Event<IJob&> _pOnJobStarted;
    kiln::Event<IJob&> _pOnJobFinished;
    kiln::Event<> _pOnAllJobsFinished;

private:
    struct JobData {
        EJobState _state = EJobState::NULL_;
        std::vector<kiln::InstanceID> _dependencies;   // ids of the records waited for
    };

    static kiln::InstanceID IdOf(const IJob* job);
    JobData* Find(kiln::InstanceID id);
    const JobData* Find(kiln::InstanceID id) const;
    bool HasUnfinishedDependencies(const JobData& data) const;
    void Unregister(kiln::InstanceID id);
    void StepJob(kiln::InstanceID id);
    void CheckStart(kiln::InstanceID id);
    void CheckFinish(kiln::InstanceID id);
    bool CanStartJobs() const;
    void ReportCycleThrough(kiln::InstanceID job, kiln::InstanceID dep) const;
    bool FindPath(kiln::InstanceID from, kiln::InstanceID to, std::vector<kiln::InstanceID>& path) const;
    std::string NameOf(kiln::InstanceID id) const;
    void RaiseJobEvent(const kiln::Event<IJob&>& event, kiln::InstanceID id, const char* what);

    kiln::Ref<IOwner> _owner;
    std::vector<kiln::Ref<IJob>> _jobs;                 // registration order = update order
    std::map<kiln::InstanceID, JobData> _jobDataDict;
    int _numUnfinishedJobs = 0;
    std::size_t _walkIndex = 0;                         // next position a running pass visits
    bool _isWalking = false;
};
