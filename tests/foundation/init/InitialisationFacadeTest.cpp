/*
 * Checks how start-up jobs are scheduled, using a fake job whose refusals and run time can be set.
 * The fixture builds a facade, journals the scheduler's started and finished events with their
 * frame numbers, and counts completions. Nothing starts until the world steps a frame, so the
 * tests can still set run times and dependencies after a job has been created. Results are then
 * read from the journal, the counter and the job states.
 */
#include "foundation/init/InitialisationFacade.h"

#include "foundation/init/InitialisationObject.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A job that refuses its start `refusals` times, then finishes after `frames`
// updates (0: inside its start).
class ProbeJob final : public InitialisationObject {
    KILN_COMPONENT(ProbeJob, InitialisationObject);

public:
    int frames = 1;
    int refusals = 0;

protected:
    void startInitialising() override {
        // Returning with _currentState untouched is the refusal: the job stays WAITING_TO_START
        // and is asked again in the next frame.
        if (refusals > 0) {
            --refusals;
            return;
        }
        _currentState = frames <= 0 ? InitialisationState::FINISHED : InitialisationState::INITIALISING;
    }
    InitialisationState updateInitialisation() override {
        // The counter moves only while the job is running, so calls after the end change nothing.
        // With frames = 2 the first update counts 1 and the second finishes the job.
        if (_currentState == InitialisationState::INITIALISING && ++_done >= frames)
            _currentState = InitialisationState::FINISHED;
        return _currentState;
    }

private:
    int _done = 0;
};

// A facade with jobs under it; the scheduler's events are journaled as
// "started:NAME" / "finished:NAME" with the frame they happened in.
class InitialisationFacadeTest : public ::testing::Test {
protected:
    // Subscribes before any frame runs, so no start is missed. The order flag is set through its
    // field name, before any job is added.
    InitialisationFacade& MakeFacade(bool orderByNumberPrefix = false) {
        kiln::GameObject& go = world.CreateObject("InitialisationFacade");
        auto* facade = go.AddComponent<InitialisationFacade>();
        if (orderByNumberPrefix) {
            EXPECT_TRUE(kiln::Reflection::SetField(*facade, "_orderByNumberPrefix", true));
        }
        JobManager* manager = facade->_pJobManager();
        _subscriptions.push_back(manager->_pOnJobStarted.Subscribe([this](JobManager::IJob& j) { Note("started:", j); }));
        _subscriptions.push_back(manager->_pOnJobFinished.Subscribe([this](JobManager::IJob& j) { Note("finished:", j); }));
        // This counts one completion only, because the finished event drops its subscribers once
        // they have run; finishedCount stays 1 when later jobs complete.
        _subscriptions.push_back(facade->_pOnFinished().Subscribe([this] { ++finishedCount; }));
        return *facade;
    }
    // Under the facade when one is given, else a root.
    ProbeJob& AddJob(const std::string& name, int frames, InitialisationFacade* parent) {
        kiln::GameObject& go = world.CreateObject(name);
        if (parent) go.transform().SetParent(&parent->transform());
        auto* job = go.AddComponent<ProbeJob>();
        job->frames = frames;
        return *job;
    }
    int IndexOf(const std::string& entry) const {
        auto it = std::find(journal.begin(), journal.end(), entry);
        return it == journal.end() ? -1 : static_cast<int>(it - journal.begin());
    }
    // journal and frames grow together, so one index fits both. A missing entry gives -1, as in
    // IndexOf.
    long long FrameOf(const std::string& entry) const {
        const int i = IndexOf(entry);
        return i < 0 ? -1 : frames[static_cast<std::size_t>(i)];
    }

    kiln::test::World world;
    std::vector<std::string> journal;
    std::vector<long long> frames;
    int finishedCount = 0;

private:
    void Note(const char* what, JobManager::IJob& job) {
        journal.push_back(what + job._pName());
        frames.push_back(kiln::Time::frameCount());
    }
    // Declared last and so destroyed first, before the journal its callbacks write to and the
    // world that holds the facade.
    std::vector<kiln::Subscription> _subscriptions;
};

TEST(InitialisationFacadeCompareTest, NumberPrefixComparison) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 1.2 comes before 1.10 and 01 equals 1. Missing parts count as
    // 0, which makes 1.0 equal to 1. Reading ends where the number does: 3a and 3b are both 3, and
    // 2.x is 2, which is below 2.1. Text without a number comes before numbers and equals other
    // such text.
    const Case cases[] = {
        {"1", "1.2", -1},   {"1.2", "1.10", -1}, {"1.10", "2", -1}, {"2", "10", -1},  {"10", "2", 1},
        {"1", "01", 0},     {"1", "1.", 0},      {"3a", "3b", 0},   {"2.x", "2.1", -1}, {"Sound", "1", -1},
        {"1", "Sound", 1},  {"Sound", "Music", 0}, {"", "1", -1},   {"1.0", "1", 0},  {"1.2.3", "1.2.10", -1},
        {"99999999999999999999999", "99999999999999999999998", 0},   // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(InitialisationFacade::CompareNumberPrefix(c.a, c.b), c.expected);
    }
}

TEST_F(InitialisationFacadeTest, WithoutJobsItHasFinishedAndNeverRaisesTheEvent) {
    InitialisationFacade& facade = MakeFacade();
    world.Step(3);
    // Having nothing to do counts as finished, but the event belongs to jobs coming to an end, and
    // here there are none.
    EXPECT_TRUE(facade._pHasFinished());
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(InitialisationFacadeTest, SynchronousJobFinishesInTheFirstFrameWithTheEvent) {
    InitialisationFacade& facade = MakeFacade();
    AddJob("Only", 0, &facade);
    EXPECT_FALSE(facade._pHasFinished());
    world.Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"started:Only", "finished:Only"}));
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(facade._pHasFinished());
    world.Step(2);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(InitialisationFacadeTest, JobCreatedWithoutAFacadeCreatesOneAndNoJobStartsBeforeItsFirstFrame) {
    kiln::GameObject& go = world.CreateObject("Lonely");
    auto* job = go.AddComponent<ProbeJob>();
    // Setting this after AddComponent is in time: the job registers there but starts in the first
    // frame.
    job->frames = 0;
    ASSERT_TRUE(InitialisationFacade::_pExists());
    InitialisationFacade* facade = InitialisationFacade::_pInstance();
    EXPECT_EQ(facade->name(), "InitialisationFacade");
    EXPECT_FALSE(facade->_pCanStartJobs());
    world.Step(1);
    EXPECT_TRUE(facade->_pCanStartJobs());
    EXPECT_EQ(job->_pInitialisationState(), InitialisationState::FINISHED);
}

TEST_F(InitialisationFacadeTest, NumberedChildrenRunOneAfterAnotherAndUnnumberedOnesAreFree) {
    InitialisationFacade& facade = MakeFacade(true);
    // The names are added out of order, so only their numbers can produce the chain. The four
    // numbered jobs need 2 frames each, 8 in a row, which 12 steps cover.
    for (const char* name : {"2", "1.10", "1", "1.2", "Sound"}) AddJob(name, 2, &facade);
    world.Step(12);
    EXPECT_EQ(FrameOf("started:Sound"), FrameOf("started:1"));
    const char* chain[] = {"1", "1.2", "1.10", "2"};
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(chain[i]);
        EXPECT_LT(IndexOf(std::string("finished:") + chain[i - 1]), IndexOf(std::string("started:") + chain[i]));
        EXPECT_GE(IndexOf(std::string("started:") + chain[i]), 0);
    }
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(InitialisationFacadeTest, StartRefusedThreeTimesIsAskedAgainEveryFrame) {
    InitialisationFacade& facade = MakeFacade();
    ProbeJob& job = AddJob("Shy", 0, &facade);
    job.refusals = 3;
    int starting = 0;
    const kiln::Subscription counting = facade._pJobManager()->_pOnJobStarting.Subscribe([&](JobManager::IJob&) { ++starting; });
    world.Step(3);
    EXPECT_EQ(job._pInitialisationState(), InitialisationState::WAITING_TO_START);
    world.Step(1);
    // Three refused frames and the accepted fourth make four starting events. The started event is
    // raised only for the accepted one, so it is the first journal entry.
    EXPECT_EQ(starting, 4);
    EXPECT_EQ(IndexOf("started:Shy"), 0);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(InitialisationFacadeTest, DestroyingTheLastRunningJobRaisesTheEventAtTheNextFrame) {
    InitialisationFacade& facade = MakeFacade();
    ProbeJob& endless = AddJob("Endless", 1000000, &facade);
    ProbeJob& quick = AddJob("Quick", 0, &facade);
    // Endless would need a million updates, so within this test only its removal can release
    // Quick.
    quick._initDepends.push_back(&endless);
    world.Step(2);
    EXPECT_EQ(IndexOf("started:Quick"), -1);
    kiln::DestroyImmediate(&endless.gameObject());
    world.Step(1);
    EXPECT_GE(IndexOf("finished:Quick"), 0);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(facade._pHasFinished());
}

TEST_F(InitialisationFacadeTest, LateSubscriberRunsAtTheNextCompletionOnly) {
    InitialisationFacade& facade = MakeFacade();
    AddJob("Boot", 1, &facade);
    world.Step(1);
    ASSERT_EQ(finishedCount, 1);
    int late = 0;
    // A subscriber that comes after a completion is not called for it but waits for the next.
    facade._pOnFinished().Add([&] { ++late; });
    world.Step(3);
    EXPECT_EQ(late, 0);

    AddJob("NextScene", 2, nullptr);   // a later scene's job, not under the facade
    // A new job makes the facade unfinished again, which is what lets the event be raised a second
    // time.
    EXPECT_FALSE(facade._pHasFinished());
    world.Step(3);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(finishedCount, 1) << "one-shot subscribers are dropped once they ran";
}

TEST_F(InitialisationFacadeTest, SubscriberAddedWhileTheEventRunsWaitsForTheNextCompletion) {
    InitialisationFacade& facade = MakeFacade();
    AddJob("Boot", 1, &facade);
    int nested = 0;
    // The inner subscriber is added while the event is running. It must not join that round, or a
    // callback that subscribes itself again would keep the event going without end.
    facade._pOnFinished().Add([&] { facade._pOnFinished().Add([&] { ++nested; }); });
    world.Step(1);
    EXPECT_EQ(nested, 0);
    AddJob("NextScene", 1, nullptr);
    world.Step(1);
    EXPECT_EQ(nested, 1);
}

TEST_F(InitialisationFacadeTest, NumberChainThatClosesACycleIsReportedAndTheRestRuns) {
    kiln::test::LogCapture log;
    InitialisationFacade& facade = MakeFacade(true);
    ProbeJob& one = AddJob("1", 1, &facade);
    ProbeJob& two = AddJob("2", 1, &facade);
    AddJob("Sound", 1, &facade);
    one._initDepends.push_back(&two);   // "2" already waits for "1" through the number chain
    world.Step(5);
    // Five frames pass, but the cycle is logged once. Its two jobs keep waiting, so the whole set
    // never completes, though Sound is not held up.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[JobManager] Dependency cycle among start-up jobs: '1' -> '2' -> '1'"), 1)
        << log.Dump();
    EXPECT_GE(IndexOf("finished:Sound"), 0);
    EXPECT_EQ(IndexOf("started:1"), -1);
    EXPECT_EQ(IndexOf("started:2"), -1);
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(InitialisationFacadeTest, JobLogSwitchSendsTheDiagnosticsToTheLog) {
    kiln::test::LogCapture log;
    InitialisationFacade::SetLogJobs(true);
    InitialisationFacade& facade = MakeFacade();
    AddJob("1", 1, &facade);
    world.Step(2);
    std::vector<std::string> lines;
    for (const auto& e : log.entries())
        if (e.type == kiln::LogType::Log && (e.message.find("'1'") != std::string::npos || e.message.find("All jobs") != std::string::npos))
            lines.push_back(e.message);
    ASSERT_EQ(lines.size(), 4u) << log.Dump();
    // rfind with position 0 can match only at the beginning, so this checks the opening words and
    // leaves the rest of the line free to vary.
    EXPECT_EQ(lines[0].rfind("Starting job '1'", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Job '1' started", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Job '1' finished", 0), 0u);
    EXPECT_EQ(lines[3].rfind("All jobs finished. Time taken: [", 0), 0u);
    EXPECT_NE(lines[3].find("] secs."), std::string::npos);
}

TEST_F(InitialisationFacadeTest, AddingADependencyToAFinishedJobWarns) {
    kiln::test::LogCapture log;
    InitialisationFacade& facade = MakeFacade();
    ProbeJob& done = AddJob("Done", 0, &facade);
    ProbeJob& other = AddJob("Other", 0, &facade);
    done.AddInitialisationDependency(&other);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[InitialisationObject] Adding dependency"), 0);
    world.Step(2);   // "Done" now waits for "Other", so it starts in the second frame
    ASSERT_EQ(done._pInitialisationState(), InitialisationState::FINISHED);
    // The first call came while the job was still waiting and was silent. This one comes too late:
    // it warns, and the list keeps its single entry.
    done.AddInitialisationDependency(&other);
    EXPECT_EQ(log.Count(kiln::LogType::Warning,
                        "[InitialisationObject] Adding dependency: New dependency will have no effect because "
                        "initialisaion has already finished"),
              1);
    EXPECT_EQ(done._initDepends.size(), 1u);
}

}  // namespace
