/*
 * Runs start-up jobs in dependency order by polling them on each Update. _jobs fixes the visiting
 * order while _jobDataDict holds state and links under the same instance ids, so registration and
 * removal change both together. A visit goes through StepJob, which leads a job through
 * CheckStart, its update and CheckFinish. Callbacks may destroy or unregister jobs during a pass,
 * so the code carries ids and looks up the job and its record again after outside calls.
 */
#include "foundation/init/JobManager.h"

#include "engine/runtime/Debug.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

namespace {

// Jobs and listeners are outside code: a throw is logged and the pass goes on
// with the manager's state intact. `describe` names the call; it is only
// built when something was thrown.
template <class F, class D>
bool CallGuarded(F&& fn, D&& describe) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        kiln::Debug::LogError(std::string(JobManager::LOG_TAG) + describe() + " threw: " + e.what());
    } catch (...) {
        kiln::Debug::LogError(std::string(JobManager::LOG_TAG) + describe() + " threw an unknown exception");
    }
    // Callers here ignore this result; those that need a value preset a default that survives the
    // throw.
    return false;
}

// Jobs and owners are known by instance id, so they must be engine objects.
const kiln::Object* AsObject(const void* interfaceObject, const kiln::Object* object, const char* fix) {
    // A null interface pointer passes the assert, which is what permits a manager without an
    // owner.
    KILN_ASSERT(!interfaceObject || object, fix);
    return object;
}

}  // namespace

JobManager::JobManager(IOwner* owner) {
    const kiln::Object* object = AsObject(owner, dynamic_cast<const kiln::Object*>(owner),
                                          "make the job manager's owner an engine object (a component)");
    if (object) _owner = kiln::Ref<IOwner>::FromInstanceID(object->GetInstanceID());
}

kiln::InstanceID JobManager::IdOf(const IJob* job) {
    const kiln::Object* object =
        AsObject(job, dynamic_cast<const kiln::Object*>(job), "make start-up jobs engine objects (components)");
    // 0 means "no id". RegisterJob refuses it, so no record is ever stored under 0 and lookups
    // with it find nothing.
    return object ? object->GetInstanceID() : 0;
}

JobManager::JobData* JobManager::Find(kiln::InstanceID id) {
    auto it = _jobDataDict.find(id);
    return it == _jobDataDict.end() ? nullptr : &it->second;
}

const JobManager::JobData* JobManager::Find(kiln::InstanceID id) const {
    auto it = _jobDataDict.find(id);
    return it == _jobDataDict.end() ? nullptr : &it->second;
}

bool JobManager::IsRegistered(const IJob* job) const {
    const kiln::InstanceID id = job ? IdOf(job) : 0;
    return id != 0 && Find(id) != nullptr;
}

JobManager::EJobState JobManager::GetJobState(const IJob* job) const {
    const JobData* data = job ? Find(IdOf(job)) : nullptr;
    return data ? data->_state : EJobState::NULL_;
}

bool JobManager::HasUnfinishedDependencies(const JobData& data) const {
    for (kiln::InstanceID depId : data._dependencies) {
        const JobData* dep = Find(depId);
        // A dependency without a record does not block, but one that is registered and never
        // enabled stays NULL_ and does.
        if (dep && dep->_state != EJobState::FINISHED) return true;
    }
    return false;
}

std::string JobManager::NameOf(kiln::InstanceID id) const {
    IJob* job = kiln::Ref<IJob>::FromInstanceID(id).Get();
    if (!job) return "<destroyed job>";
    std::string name;
    CallGuarded([&] { name = job->_pName(); }, [] { return std::string("_pName of a job"); });
    return name;
}

void JobManager::RegisterJob(IJob* job, bool enable) {
    const kiln::InstanceID id = job ? IdOf(job) : 0;
    if (id == 0) return;
    if (!Find(id)) {
        _jobs.push_back(kiln::Ref<IJob>::FromInstanceID(id));
        _jobDataDict.emplace(id, JobData{});
    }
    if (enable) EnableJob(job);
}

void JobManager::UnregisterJob(IJob* job) {
    const kiln::InstanceID id = job ? IdOf(job) : 0;
    if (id != 0) Unregister(id);
}

void JobManager::Unregister(kiln::InstanceID id) {
    if (!Find(id)) return;
    // Dropping the links releases jobs that waited for this one: they no longer need it to finish.
    for (auto& [otherId, data] : _jobDataDict) {
        auto& deps = data._dependencies;
        deps.erase(std::remove(deps.begin(), deps.end(), id), deps.end());
    }
    // Example: while position 2 is stepped, _walkIndex is 3. Erasing position 1 moves the job at 3
    // down to 2, and the index follows to 2; erasing position 3 or later leaves the index alone.
    for (std::size_t i = 0; i < _jobs.size(); ++i) {
        if (_jobs[i].GetInstanceID() != id) continue;
        _jobs.erase(_jobs.begin() + static_cast<std::ptrdiff_t>(i));
        // Keep a running pass on the job it would visit next.
        if (_isWalking && i < _walkIndex) --_walkIndex;
        break;
    }
    _jobDataDict.erase(id);
}

void JobManager::AddDependency(IJob* job, IJob* dep) {
    if (!job || !dep) return;
    const kiln::InstanceID id = IdOf(job);
    const kiln::InstanceID depId = IdOf(dep);
    if (id == 0 || depId == 0 || !Find(id)) return;
    // Registered but not enabled, so `job` is held back until someone enables `dep` and it
    // finishes.
    if (!Find(depId)) RegisterJob(dep, false);
    JobData* data = Find(id);
    if (std::find(data->_dependencies.begin(), data->_dependencies.end(), depId) != data->_dependencies.end()) return;
    data->_dependencies.push_back(depId);
    // The link is kept even if it closes a cycle; this call only logs.
    ReportCycleThrough(id, depId);
}

void JobManager::RemoveDependency(IJob* job, IJob* dep) {
    if (!job || !dep) return;
    JobData* data = Find(IdOf(job));
    const kiln::InstanceID depId = IdOf(dep);
    if (!data || !Find(depId)) return;
    auto& deps = data->_dependencies;
    deps.erase(std::remove(deps.begin(), deps.end(), depId), deps.end());
}

void JobManager::EnableJob(IJob* job) {
    JobData* data = job ? Find(IdOf(job)) : nullptr;
    // Makes repeated enabling harmless: a job is counted once, and a finished one is not
    // restarted.
    if (!data || data->_state != EJobState::NULL_) return;
    data->_state = EJobState::WAITING_TO_START;
    // Makes _pHasAllJobsFinished false at once, without waiting for the next pass.
    ++_numUnfinishedJobs;
}

// The new link job -> dep closes a cycle exactly when dep already reaches job.
void JobManager::ReportCycleThrough(kiln::InstanceID job, kiln::InstanceID dep) const {
    std::vector<kiln::InstanceID> path;
    if (!FindPath(dep, job, path)) return;
    // The path runs from dep to job, so putting job in front shows the whole loop. If B already
    // waits for A and A -> B is added, the path is B, A and the text reads 'A' -> 'B' -> 'A'.
    std::string text = "'" + NameOf(job) + "'";
    for (kiln::InstanceID step : path) text += " -> '" + NameOf(step) + "'";
    kiln::Debug::LogError(std::string(LOG_TAG) + "Dependency cycle among start-up jobs: " + text +
                          " (they will never start)");
}

bool JobManager::FindPath(kiln::InstanceID from, kiln::InstanceID to, std::vector<kiln::InstanceID>& path) const {
    std::set<kiln::InstanceID> visited;
    // Depth-first over the dependency lists in their order, so the reported
    // cycle is the same in every run.
    auto visit = [&](auto& self, kiln::InstanceID at) -> bool {
        path.push_back(at);
        if (at == to) return true;
        // Each id is expanded once, which ends the search even when the graph already contains
        // another cycle.
        if (visited.insert(at).second) {
            if (const JobData* data = Find(at))
                for (kiln::InstanceID next : data->_dependencies)
                    if (self(self, next)) return true;
        }
        path.pop_back();
        return false;
    };
    return visit(visit, from);
}

bool JobManager::CanStartJobs() const {
    IOwner* owner = _owner.Get();
    if (!owner) return true;
    // Stays false if the owner throws, so no start is attempted on that check.
    bool canStart = false;
    CallGuarded([&] { canStart = owner->_pCanStartJobs(); }, [] { return std::string("_pCanStartJobs of the owner"); });
    return canStart;
}

void JobManager::RaiseJobEvent(const kiln::Event<IJob&>& event, kiln::InstanceID id, const char* what) {
    IJob* job = kiln::Ref<IJob>::FromInstanceID(id).Get();
    if (!job || event.IsEmpty()) return;
    CallGuarded([&] { event.Invoke(*job); },
                [&] { return std::string("A listener of ") + what + " for job '" + NameOf(id) + "'"; });
}

void JobManager::Update() {
    if (_isWalking) {
        KILN_ASSERT(false, "JobManager::Update was called from inside its own pass; let the next frame run it");
        return;
    }
    // Includes jobs enabled since the last pass, so jobs that start and finish within a single
    // pass still raise the completion event.
    const int previous = _numUnfinishedJobs;
    int count = 0;
    _isWalking = true;
    // _walkIndex is the next position to visit; Unregister moves it back when
    // it removes a job before it, so no job is skipped.
    for (_walkIndex = 0; _walkIndex < _jobs.size();) {
        // A copy, because a job registered during the step may reallocate _jobs.
        const kiln::Ref<IJob> jobRef = _jobs[_walkIndex++];
        const kiln::InstanceID id = jobRef.GetInstanceID();
        if (!jobRef) {
            Unregister(id);   // died without unregistering: nothing left to call
            continue;
        }
        const JobData* data = Find(id);
        if (!data || data->_state == EJobState::FINISHED) continue;
        StepJob(id);
        data = Find(id);
        // NULL_ jobs count too, so a registered job that is never enabled holds back
        // _pOnAllJobsFinished.
        if (data && data->_state != EJobState::FINISHED) ++count;
    }
    // Cleared before the completion event, so a listener that calls Update starts a new pass
    // instead of hitting the assert.
    _isWalking = false;
    _numUnfinishedJobs = count;
    if (previous != 0 && count == 0 && !_pOnAllJobsFinished.IsEmpty())
        CallGuarded([&] { _pOnAllJobsFinished.Invoke(); }, [] { return std::string("A listener of _pOnAllJobsFinished"); });
}

void JobManager::StepJob(kiln::InstanceID id) {
    // Comes first so that a job started here also gets its first update in the same pass.
    CheckStart(id);
    const JobData* data = Find(id);
    if (!data) return;
    // The job's own work is over: it is not updated again, only its dependencies are rechecked.
    if (data->_state == EJobState::WAITING_TO_FINISH) {
        CheckFinish(id);
        return;
    }
    if (data->_state != EJobState::RUNNING) return;
    IJob* job = kiln::Ref<IJob>::FromInstanceID(id).Get();
    if (!job) return;
    CallGuarded([&] { job->UpdateJob(); }, [&] { return "UpdateJob of job '" + NameOf(id) + "'"; });
    // The update may have destroyed or unregistered the job.
    job = kiln::Ref<IJob>::FromInstanceID(id).Get();
    if (!job || !Find(id)) return;
    // If _pIsFinished throws, the job stays RUNNING and is asked again next pass.
    bool finished = false;
    CallGuarded([&] { finished = job->_pIsFinished(); }, [&] { return "_pIsFinished of job '" + NameOf(id) + "'"; });
    if (finished) CheckFinish(id);
}

void JobManager::CheckStart(kiln::InstanceID id) {
    // Asked on every job's visit, not once per pass, so the owner can stop further starts midway
    // through a walk.
    if (!CanStartJobs()) return;
    const JobData* data = Find(id);
    if (!data || data->_state != EJobState::WAITING_TO_START || HasUnfinishedDependencies(*data)) return;
    // Raised before the outcome is known: a job whose StartJob keeps returning false raises it
    // again on each attempt.
    RaiseJobEvent(_pOnJobStarting, id, "_pOnJobStarting");
    IJob* job = kiln::Ref<IJob>::FromInstanceID(id).Get();
    if (!job || !Find(id)) return;
    bool started = false;
    CallGuarded([&] { started = job->StartJob(); }, [&] { return "StartJob of job '" + NameOf(id) + "'"; });
    JobData* after = Find(id);
    // The record is fetched again because StartJob may have unregistered the job.
    if (!started || !after || after->_state != EJobState::WAITING_TO_START) return;
    after->_state = EJobState::RUNNING;
    RaiseJobEvent(_pOnJobStarted, id, "_pOnJobStarted");
}

void JobManager::CheckFinish(kiln::InstanceID id) {
    JobData* data = Find(id);
    if (!data) return;
    const bool doneWorking = data->_state == EJobState::RUNNING || data->_state == EJobState::WAITING_TO_FINISH;
    if (doneWorking && !HasUnfinishedDependencies(*data)) {
        // Set before the event so listeners already see FINISHED. Dependents visited later in this
        // pass can start at once: with B registered before A and A waiting for B, A may start in
        // the pass that finishes B; in the opposite order it waits for the next one.
        data->_state = EJobState::FINISHED;
        RaiseJobEvent(_pOnJobFinished, id, "_pOnJobFinished");
    } else {
        // Starting already required finished dependencies, so a job gets here when, for example,
        // an unfinished dependency was linked while it was running.
        data->_state = EJobState::WAITING_TO_FINISH;
    }
}
