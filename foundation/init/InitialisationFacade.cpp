/*
 * Collects job components, hands them to a JobManager and raises an event when the jobs are done.
 * The facade keeps its own list of handles, which serves to spot duplicates and to sort jobs by
 * numbered name. Sorting writes its result as entries in the jobs' _initDepends, which reach the
 * scheduler when addToQueue runs for that job, so Start queues the children again. Start also sets
 * the time that _pCanStartJobs tests, and Update drives the scheduler each frame.
 */
#include "foundation/init/InitialisationFacade.h"

#include "foundation/init/InitialisationObject.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumbered(std::string_view name) { return !name.empty() && IsDigit(name.front()); }

// The run of digits at `pos` as an integer (an empty run reads 0), saturating
// instead of overflowing; `pos` moves past the run.
std::uint64_t ReadNumber(std::string_view text, std::size_t& pos) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        // The test finds out whether value * 10 + digit would exceed the maximum without computing
        // it. Once there the value stays there, so two such overlong numbers compare equal.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

bool IsDotAt(std::string_view text, std::size_t pos) { return pos < text.size() && text[pos] == '.'; }

std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A dead handle yields an empty name, which counts as unnumbered and sorts to the front.
std::string NameOf(const kiln::Ref<InitialisationObject>& job) {
    const InitialisationObject* object = job.Get();
    return object ? object->name() : std::string();
}

}  // namespace

void InitialisationFacade::Reflect(kiln::TypeBuilder<InitialisationFacade>& type) {
    type.Field("_orderByNumberPrefix", &InitialisationFacade::_orderByNumberPrefix);
}

bool InitialisationFacade::_pHasFinished() const { return !_jobManager || _jobManager->_pHasAllJobsFinished(); }

void InitialisationFacade::Log(std::string_view message, const kiln::Object* context) {
    if (DO_DEBUG) kiln::Debug::Log(message, context);
}

void InitialisationFacade::SetLogJobs(bool logJobs) {
    _logJobs = logJobs;
}

int InitialisationFacade::CompareNumberPrefix(std::string_view a, std::string_view b) {
    const bool aNumbered = IsNumbered(a);
    const bool bNumbered = IsNumbered(b);
    if (!aNumbered && !bNumbered) return 0;
    if (!aNumbered) return -1;
    if (!bNumbered) return 1;
    std::size_t ia = 0;
    std::size_t ib = 0;
    // Every round that goes on moves past at least one '.', so this ends.
    for (;;) {
        const std::uint64_t na = ReadNumber(a, ia);
        const std::uint64_t nb = ReadNumber(b, ib);
        if (na != nb) return na < nb ? -1 : 1;
        // A name that has run out of segments reads 0 in the next round: for "1" and "1.2" the
        // first round ties at 1, then 0 meets 2 and the result is -1.
        if (IsDotAt(a, ia)) {
            ++ia;
            if (IsDotAt(b, ib)) ++ib;
        } else if (IsDotAt(b, ib)) {
            ++ib;
        } else {
            return 0;
        }
    }
}

void InitialisationFacade::OnInitialise() {
    PelkoMonoSingleton::OnInitialise();
    _jobManager = std::make_unique<JobManager>(this);
    _jobManager->_pOnJobStarting.Add([](JobManager::IJob& job) {
        if (IsLoggingJobs()) kiln::Debug::Log("Starting job '" + job._pName() + "'");
    });
    _jobManager->_pOnJobStarted.Add([](JobManager::IJob& job) {
        if (IsLoggingJobs()) kiln::Debug::Log("Job '" + job._pName() + "' started");
    });
    _jobManager->_pOnJobFinished.Add([](JobManager::IJob& job) {
        if (IsLoggingJobs()) kiln::Debug::Log("Job '" + job._pName() + "' finished");
    });
    // A handle, not this, so the callback does nothing once the facade is gone.
    const kiln::Ref<InitialisationFacade> self(this);
    _jobManager->_pOnAllJobsFinished.Add([self] {
        if (InitialisationFacade* facade = self.Get()) facade->OnAllJobsFinished();
    });
    _objects.emplace();
}

void InitialisationFacade::addToQueue(InitialisationObject* obj) {
    if (!obj) return;
    if (_objects) {
        const bool queued = std::any_of(_objects->begin(), _objects->end(),
                                        [&](const kiln::Ref<InitialisationObject>& o) { return o.IsSame(obj); });
        if (!queued) {
            _objects->push_back(obj);
            // Has to come before the registration below, which reads the links it adds to obj.
            // Links added to other jobs wait until those are queued again: when "1" arrives after
            // "2", "2" gets a link to "1" that this call does not register.
            if (_orderByNumberPrefix) DoOrderByNumberPrefix();
        }
    }
    if (!_jobManager) return;
    if (DO_DEBUG) Log("Added new init job [" + obj->name() + "]", this);
    // The job is enabled only at the end, after its dependencies are registered.
    _jobManager->RegisterJob(obj, false);
    for (const kiln::Ref<InitialisationObject>& dep : obj->_initDepends)
        if (InitialisationObject* present = dep.Get()) _jobManager->AddDependency(obj, present);
    _jobManager->EnableJob(obj);
}

void InitialisationFacade::removeFromQueue(InitialisationObject* obj) {
    if (!obj) return;
    if (_jobManager) _jobManager->UnregisterJob(obj);
    if (!_objects) return;
    auto& objects = *_objects;
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](const kiln::Ref<InitialisationObject>& o) { return o.IsSame(obj); }),
                  objects.end());
}

void InitialisationFacade::DoOrderByNumberPrefix() {
    // Needs _objects to hold a list; addToQueue checks that before calling.
    auto& objects = *_objects;
    // Stable, so jobs that compare equal keep their queueing order in every run.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const kiln::Ref<InitialisationObject>& a, const kiln::Ref<InitialisationObject>& b) {
                         return CompareNumberPrefix(NameOf(a), NameOf(b)) < 0;
                     });
    bool metNumbered = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!metNumbered) {
            // The first numbered job only sets the flag, so it is not linked to an unnumbered one
            // before it. Sorted as "Audio", "1", "2", "10", the links are "2" to "1" and "10" to
            // "2".
            metNumbered = IsNumbered(NameOf(objects[i]));
            continue;
        }
        InitialisationObject* current = objects[i].Get();
        InitialisationObject* previous = objects[i - 1].Get();
        if (!current || !previous) continue;
        auto& deps = current->_initDepends;
        // The whole list is walked again for each new job, so links made earlier must not be added
        // twice.
        const bool listed = std::any_of(deps.begin(), deps.end(),
                                        [&](const kiln::Ref<InitialisationObject>& d) { return d.IsSame(previous); });
        if (!listed) deps.push_back(previous);
    }
}

void InitialisationFacade::Start() {
    _queueStartTime = kiln::Time::realtimeSinceStartup();
    const kiln::Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) {
        const kiln::Transform* child = self.GetChild(i);
        if (!child) continue;
        if (InitialisationObject* job = child->GetComponent<InitialisationObject>()) addToQueue(job);
    }
}

void InitialisationFacade::Update() {
    if (_jobManager) _jobManager->Update();
}

void InitialisationFacade::OnAllJobsFinished() {
    // The time counts from Start, also for jobs of scenes loaded later.
    if (IsLoggingJobs())
        kiln::Debug::Log("All jobs finished. Time taken: [" +
                         FloatText(kiln::Time::realtimeSinceStartup() - _queueStartTime) + "] secs.");
    _onFinished.OnEvent();
}
