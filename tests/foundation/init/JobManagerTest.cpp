/*
 * Drives a JobManager by hand, one Update call per pass, and checks in which pass each job starts,
 * finishes or stays blocked. FakeJob is scripted with numbers of updates and refusals and counts
 * the calls it gets, while FakeOwner opens or shuts the gate for starts. The fixture turns the
 * manager's events into lines of a journal, so that a test can compare their order with its own
 * pass labels. Jobs are tested in the order of their registration, and many of the expected pass
 * numbers follow from that.
 */
#include "foundation/init/JobManager.h"

#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EJobState = JobManager::EJobState;

// A job that refuses its start `refusals` times, then finishes after
// `updatesToFinish` updates (0: inside its start).
class FakeJob final : public kiln::Object, public JobManager::IJob {
public:
    explicit FakeJob(std::string jobName, int updatesToFinish = 0, int refusals = 0)
        : updatesToFinish(updatesToFinish), refusals(refusals) {
        SetName(jobName);
    }

    std::string _pName() const override { return name(); }
    // Runs onStart before anything is decided, so a throwing hook leaves refusals and finished as
    // they were although startCalls has already counted the attempt. Refused attempts count too:
    // with refusals = 3 the fourth call is the first to return true.
    bool StartJob() override {
        ++startCalls;
        if (onStart) onStart();
        if (refusals > 0) {
            --refusals;
            return false;
        }
        // With updatesToFinish = 0 the job is done when StartJob returns; the manager still gives
        // it one update in that pass.
        finished = updatesToFinish == 0;
        return true;
    }
    void UpdateJob() override {
        ++updates;
        if (onUpdate) onUpdate();
        // A throwing onUpdate skips this line but has already been counted in updates, so the job
        // stays unfinished.
        if (updates >= updatesToFinish) finished = true;
    }
    bool _pIsFinished() const override { return finished; }

    int updatesToFinish;
    int refusals;
    int startCalls = 0;
    int updates = 0;
    bool finished = false;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
};

class FakeOwner final : public kiln::Object, public JobManager::IOwner {
public:
    std::string _pName() const override { return "FakeOwner"; }
    bool _pCanStartJobs() const override { return canStart; }
    bool canStart = true;
};

// Records the manager's events as "starting:A", "started:A", "finished:A", "all".
class JobManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<JobManager>(&owner);
        // These subscriptions belong to the manager built here. A test that puts a new manager in
        // its place gets no journal entries from it and has to look at the jobs' own counters.
        _subscriptions.push_back(manager->_pOnJobStarting.Subscribe([this](JobManager::IJob& j) { Note("starting:", j); }));
        _subscriptions.push_back(manager->_pOnJobStarted.Subscribe([this](JobManager::IJob& j) { Note("started:", j); }));
        _subscriptions.push_back(manager->_pOnJobFinished.Subscribe([this](JobManager::IJob& j) { Note("finished:", j); }));
        _subscriptions.push_back(manager->_pOnAllJobsFinished.Subscribe([this] { journal.push_back("all"); }));
    }

    FakeJob& MakeJob(const std::string& name, int updatesToFinish = 0, int refusals = 0) {
        jobs.push_back(std::make_unique<FakeJob>(name, updatesToFinish, refusals));
        return *jobs.back();
    }
    void Pass(const std::string& label) {
        journal.push_back("-- " + label);
        manager->Update();
    }
    int CountOf(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : journal) n += e == entry;
        return n;
    }

    // Members are destroyed from the bottom up: the subscriptions first, then the manager, then
    // the jobs and the owner it points to, and last the journal that the listeners write into.
    // Keep this order when adding members.
    std::vector<std::string> journal;
    FakeOwner owner;
    std::vector<std::unique_ptr<FakeJob>> jobs;
    std::unique_ptr<JobManager> manager;

private:
    void Note(const char* what, JobManager::IJob& job) { journal.push_back(what + job._pName()); }
    std::vector<kiln::Subscription> _subscriptions;
};

using Journal = std::vector<std::string>;

TEST_F(JobManagerTest, WithoutJobsTheFinishedEventNeverFires) {
    Pass("1");
    Pass("2");
    EXPECT_TRUE(manager->_pHasAllJobsFinished());
    EXPECT_EQ(CountOf("all"), 0);
}

TEST_F(JobManagerTest, SynchronousJobStartsUpdatesAndFinishesInTheFirstPassAndCompletesOnce) {
    FakeJob& a = MakeJob("A");
    manager->RegisterJob(&a, true);
    EXPECT_FALSE(manager->_pHasAllJobsFinished());
    Pass("1");
    Pass("2");
    EXPECT_EQ(journal, (Journal{"-- 1", "starting:A", "started:A", "finished:A", "all", "-- 2"}));
    EXPECT_EQ(a.updates, 1);
    EXPECT_TRUE(manager->_pHasAllJobsFinished());
}

TEST_F(JobManagerTest, AsynchronousJobIsUpdatedFirstInThePassOfItsStart) {
    FakeJob& a = MakeJob("A", 2);
    manager->RegisterJob(&a, true);
    Pass("1");
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(manager->GetJobState(&a), EJobState::RUNNING);
    Pass("2");
    EXPECT_EQ(a.updates, 2);
    EXPECT_EQ(journal.back(), "all");
}

TEST_F(JobManagerTest, DependentStartsInTheSamePassOnlyWhenRegisteredAfterItsDependency) {
    struct Case {
        const char* name;
        bool dependencyFirst;
        int passOfDependentStart;
    };
    // The walk follows registration order. With B first, B starts and finishes before A is tested,
    // so A starts in pass 1. With A first, A is tested while B is still unfinished, B finishes
    // later in that walk, and A has to wait for pass 2.
    const Case cases[] = {{"dependency registered first", true, 1}, {"dependent registered first", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager = std::make_unique<JobManager>(&owner);
        FakeJob dependent("A", 1);
        FakeJob dependency("B", 0);
        if (c.dependencyFirst) manager->RegisterJob(&dependency, true);
        manager->RegisterJob(&dependent, false);
        manager->AddDependency(&dependent, &dependency);   // registers B (not enabled) when it is not yet
        manager->EnableJob(&dependent);
        manager->EnableJob(&dependency);
        int pass = 0;
        // The limit of 5 turns a dependent that never starts into a failed expectation instead of
        // an endless loop.
        while (dependent.startCalls == 0 && pass < 5) {
            ++pass;
            manager->Update();
        }
        EXPECT_EQ(pass, c.passOfDependentStart);
        EXPECT_EQ(dependency.startCalls, 1);
    }
}

TEST_F(JobManagerTest, RefusedStartsRepeatTheWholeStartCheck) {
    FakeJob& a = MakeJob("A", 0, 3);
    manager->RegisterJob(&a, true);
    // Passes 1 to 3 are refused and pass 4 starts and finishes the job. The starting event comes
    // before each attempt, the started event only after an accepted one.
    for (int i = 0; i < 4; ++i) manager->Update();
    EXPECT_EQ(CountOf("starting:A"), 4);
    EXPECT_EQ(CountOf("started:A"), 1);
    EXPECT_EQ(CountOf("all"), 1);
}

TEST_F(JobManagerTest, NothingStartsWhileTheOwnerHoldsStartsBack) {
    FakeJob& a = MakeJob("A");
    manager->RegisterJob(&a, true);
    owner.canStart = false;
    Pass("held");
    EXPECT_EQ(a.startCalls, 0);
    owner.canStart = true;
    Pass("free");
    EXPECT_EQ(CountOf("finished:A"), 1);
}

TEST_F(JobManagerTest, JobWhoseDependencyArrivedAfterItsStartWaitsToFinishWithoutUpdates) {
    FakeJob& early = MakeJob("Early", 2);
    FakeJob& dep = MakeJob("Dep", 3);
    manager->RegisterJob(&early, true);
    manager->RegisterJob(&dep, true);
    Pass("1");
    // Early is already running with one update behind it, so the new link can no longer hold back
    // its start, only its finish.
    manager->AddDependency(&early, &dep);
    Pass("2");   // Early's own work is done, Dep is still running
    EXPECT_EQ(manager->GetJobState(&early), EJobState::WAITING_TO_FINISH);
    Pass("3");   // Dep finishes after Early was tested in this pass
    EXPECT_EQ(early.updates, 2) << "a job waiting to finish is no longer updated";
    EXPECT_EQ(manager->GetJobState(&early), EJobState::WAITING_TO_FINISH);
    Pass("4");
    EXPECT_EQ(manager->GetJobState(&early), EJobState::FINISHED);
    EXPECT_EQ(journal.back(), "all");
}

TEST_F(JobManagerTest, DependencyThatIsNeverEnabledBlocksItsDependentsAndCompletion) {
    FakeJob& a = MakeJob("A");
    FakeJob& never = MakeJob("Never");
    manager->RegisterJob(&a, false);
    // Registers Never without enabling it, as its NULL_ state below shows. It still counts as
    // unfinished, which together with A makes two.
    manager->AddDependency(&a, &never);
    manager->EnableJob(&a);
    for (int i = 0; i < 5; ++i) manager->Update();
    EXPECT_EQ(a.startCalls, 0);
    EXPECT_EQ(manager->GetJobState(&never), EJobState::NULL_);
    EXPECT_EQ(manager->_pNumUnfinishedJobs(), 2);
    EXPECT_EQ(CountOf("all"), 0);
}

TEST_F(JobManagerTest, UnregisteringTheLastUnfinishedJobReleasesDependentsAndCompletesAtTheNextPass) {
    FakeJob& blocker = MakeJob("Blocker", 1000);
    FakeJob& waiter = MakeJob("Waiter");
    manager->RegisterJob(&blocker, true);
    manager->RegisterJob(&waiter, false);
    manager->AddDependency(&waiter, &blocker);
    manager->EnableJob(&waiter);
    Pass("1");
    EXPECT_EQ(waiter.startCalls, 0);
    // With the link's target gone, Waiter starts and finishes in the next pass, and as no
    // unfinished job is left, that same pass raises the completion.
    manager->UnregisterJob(&blocker);
    EXPECT_FALSE(manager->IsRegistered(&blocker));
    Pass("2");
    EXPECT_EQ(CountOf("finished:Waiter"), 1);
    EXPECT_EQ(journal.back(), "all");
}

TEST_F(JobManagerTest, RemovingAJobDuringAPassSkipsNoOtherJob) {
    // Without care, removing an earlier entry mid-walk would make the walk skip
    // the slow job and report completion while it is still running.
    FakeJob& early = MakeJob("Early");
    FakeJob& remover = MakeJob("Remover");
    FakeJob& slow = MakeJob("Slow", 1000);
    manager->RegisterJob(&early, true);
    manager->RegisterJob(&remover, true);
    manager->RegisterJob(&slow, true);
    // Early comes first and is finished when Remover starts, so the entry taken out lies behind
    // the current position of the walk. Afterwards only Slow is unfinished.
    remover.onStart = [&] { manager->UnregisterJob(&early); };
    Pass("1");
    EXPECT_EQ(slow.startCalls, 1);
    EXPECT_EQ(manager->_pNumUnfinishedJobs(), 1);
    EXPECT_EQ(CountOf("all"), 0);
}

TEST_F(JobManagerTest, JobsRegisteredDuringAPassAreMetLaterInTheSameWalk) {
    FakeJob& first = MakeJob("First");
    FakeJob& late = MakeJob("Late", 5);
    // Registers from inside StartJob, while the manager is walking its jobs. Late has to be
    // counted before the pass decides on completion; otherwise "all" would be raised with Late at
    // 1 of its 5 updates.
    first.onStart = [&] { manager->RegisterJob(&late, true); };
    manager->RegisterJob(&first, true);
    Pass("1");
    EXPECT_EQ(late.startCalls, 1);
    EXPECT_EQ(manager->_pNumUnfinishedJobs(), 1);
    EXPECT_EQ(CountOf("all"), 0);
}

TEST_F(JobManagerTest, DependencyCycleIsReportedOnceAndTheRestOfTheGraphRuns) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> links;   // job index -> dependency index among A, B, C
        const char* cycleText;
    };
    // In the expected text each name is followed by the job it depends on, and the first name
    // closes the ring. The links A to B, B to C and C to A give C, A, B, C.
    const Case cases[] = {
        {"two jobs listing each other", {{0, 1}, {1, 0}}, "'B' -> 'A' -> 'B'"},
        {"a job listing itself", {{0, 0}}, "'A' -> 'A'"},
        {"three jobs in a ring", {{0, 1}, {1, 2}, {2, 0}}, "'C' -> 'A' -> 'B' -> 'C'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::LogCapture log;
        manager = std::make_unique<JobManager>(&owner);
        FakeJob a("A"), b("B"), cJob("C"), free("Free");
        FakeJob* ring[] = {&a, &b, &cJob};
        for (FakeJob* job : ring) manager->RegisterJob(job, false);
        for (auto [job, dep] : c.links) manager->AddDependency(ring[job], ring[dep]);
        for (auto [job, dep] : c.links) manager->AddDependency(ring[job], ring[dep]);   // again: no new link
        // Only jobs that own a link are enabled. In the second case B and C stay registered but
        // not enabled, and take no part in the cycle.
        for (auto [job, dep] : c.links) manager->EnableJob(ring[job]);
        manager->RegisterJob(&free, true);
        // Ten passes meet the same deadlock, which is what gives the count of one report its
        // meaning.
        for (int i = 0; i < 10; ++i) manager->Update();

        EXPECT_EQ(log.Count(kiln::LogType::Error, "[JobManager] Dependency cycle among start-up jobs: "), 1) << log.Dump();
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.cycleText), 1) << log.Dump();
        EXPECT_EQ(free.startCalls, 1);
        for (auto [job, dep] : c.links) EXPECT_EQ(ring[job]->startCalls, 0);
    }
}

TEST_F(JobManagerTest, ThrowingJobsAndListenersAreLoggedAndThePassGoesOn) {
    kiln::test::LogCapture log;
    FakeJob& throwsOnStart = MakeJob("Bad", 0);
    FakeJob& throwsOnUpdate = MakeJob("Worse", 3);
    FakeJob& good = MakeJob("Good", 0);
    throwsOnStart.onStart = [] { throw std::runtime_error("no start"); };
    throwsOnUpdate.onUpdate = [] { throw std::runtime_error("no update"); };
    manager->RegisterJob(&throwsOnStart, true);
    manager->RegisterJob(&throwsOnUpdate, true);
    manager->RegisterJob(&good, true);
    // Held in a variable so that the listener stays subscribed during the pass. It throws for
    // Worse and for Good, hence the 2 below; Bad never gets as far as its started event.
    const kiln::Subscription bad = manager->_pOnJobStarted.Subscribe([](JobManager::IJob&) { throw std::runtime_error("listener"); });
    Pass("1");
    // A throw in StartJob leaves the job waiting to start, a throw in UpdateJob leaves it running,
    // so both still count as unfinished.
    EXPECT_EQ(manager->GetJobState(&throwsOnStart), EJobState::WAITING_TO_START);
    EXPECT_EQ(manager->GetJobState(&throwsOnUpdate), EJobState::RUNNING);
    EXPECT_EQ(manager->GetJobState(&good), EJobState::FINISHED);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "StartJob of job 'Bad' threw: no start"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "UpdateJob of job 'Worse' threw: no update"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "threw: listener"), 2);
    EXPECT_EQ(manager->_pNumUnfinishedJobs(), 2);
}

TEST_F(JobManagerTest, JobDestroyedWithoutUnregisteringIsDroppedAtTheNextPass) {
    auto doomed = std::make_unique<FakeJob>("Doomed", 1000);
    FakeJob& waiter = MakeJob("Waiter");
    manager->RegisterJob(doomed.get(), true);
    manager->RegisterJob(&waiter, false);
    manager->AddDependency(&waiter, doomed.get());
    manager->EnableJob(&waiter);
    Pass("1");
    // The manager has not been told, and Waiter is still linked to this job. The next pass has to
    // drop the entry so that neither Waiter nor the completion is held up by it.
    doomed.reset();
    Pass("2");
    EXPECT_EQ(CountOf("finished:Waiter"), 1);
    EXPECT_EQ(journal.back(), "all");
}

}  // namespace
