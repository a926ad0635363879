/*
 * Drives ActionQueue through its public calls and checks what ran, which events were raised and
 * what stayed listed. Actions are added first and start when DoActions is called, except with
 * Start::NOW, which runs them inside AddAction. A synchronous action ends when it returns, while
 * an asynchronous one holds its place until OnActionComplete or CancelAction is called with its
 * id. The fixture's vectors keep names and ids in the order they arrive, so most checks compare
 * whole sequences.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/queues/ActionQueue.h"
#include "foundation/state/BooleanStateRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelkoEngine::ActionQueue;
using Start = ActionQueue::EActionStart;
using Policy = ActionQueue::EActionRemovePolicy;
using State = ActionQueue::EActionState;
using Group = BooleanStateRequests::Context;

// A queue with its three events recorded.
class ActionQueueTest : public ::testing::Test {
protected:
    // The listeners capture the fixture. The queues are locals of the test bodies, so they are
    // destroyed before the vectors written to here.
    void Watch(ActionQueue& queue) {
        queue._pOnActionStarted.Add([this](int id) { started.push_back(id); });
        queue._pOnActionEnded.Add([this](int id) { ended.push_back(id); });
        queue._pOnAllActionsEnded.Add([this] { ++allEnded; });
    }
    ActionQueue::DAction Record(std::string name) {
        // The name is captured by value because the action runs long after Record has returned.
        return [this, name] { ran.push_back(name); };
    }
    // The action added here stays active after its body has run, until the test reports or cancels
    // the returned id.
    int AddAsync(ActionQueue& queue, std::string name, Start start = Start::LAST, const kiln::Object* group = nullptr) {
        return queue.AddAction(Record(name), {}, true, name, group, start);
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    std::vector<std::string> ran;
    std::vector<int> started;
    std::vector<int> ended;
    int allEnded = 0;
};

TEST_F(ActionQueueTest, SynchronousActionsRunInOrderAndTheQueueEmptiesOnce) {
    ActionQueue queue("q");
    Watch(queue);
    const int a = queue.AddAction(Record("a"));
    const int b = queue.AddAction(Record("b"));
    const int c = queue.AddAction(Record("c"));
    EXPECT_EQ(queue._pTotalCount(), 3);
    EXPECT_TRUE(ran.empty());  // nothing runs before the owner asks

    queue.DoActions();

    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(started, (std::vector<int>{a, b, c}));
    EXPECT_EQ(ended, (std::vector<int>{a, b, c}));
    // Three ends lead to one all-ended event, raised when nothing is left rather than after each
    // action.
    EXPECT_EQ(allEnded, 1);
    EXPECT_EQ(queue._pTotalCount(), 0);
    EXPECT_TRUE(queue._pIsAllActionsEnded());
}

TEST_F(ActionQueueTest, IdsAreUniqueAcrossQueuesAndAnEmptyActionIsRefused) {
    ActionQueue first, second;
    const int a = first.AddAction(Record("a"));
    const int b = second.AddAction(Record("b"));
    // The ids do not restart with each queue, so an id from one queue cannot name an action in the
    // other.
    EXPECT_NE(a, b);
    // An empty function gives -1 and adds no node, which is why the count below is still one.
    EXPECT_EQ(first.AddAction({}), -1);
    EXPECT_EQ(first._pTotalCount(), 1);
    EXPECT_EQ(first.FindNode(a)->_name, ActionQueue::ACTION_NAME_DEFAULT);
}

TEST_F(ActionQueueTest, StartPositionsDecideTheRunningOrder) {
    struct Case {
        const char* name;
        Start third;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"LAST joins the end", Start::LAST, {"w1", "w2", "new"}},
        {"NEXT goes ahead of everything waiting", Start::NEXT, {"new", "w1", "w2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `ran` belongs to the fixture and would otherwise carry the first case's names into the
        // second comparison.
        ran.clear();
        ActionQueue queue;
        queue.AddAction(Record("w1"));
        queue.AddAction(Record("w2"));
        queue.AddAction(Record("new"), {}, false, "new", nullptr, c.third);
        queue.DoActions();
        EXPECT_EQ(ran, c.order);
    }
}

TEST_F(ActionQueueTest, LatestNextInsertionRunsFirstAndNowRunsInsideAdd) {
    ActionQueue queue;
    queue.AddAction(Record("w"));
    queue.AddAction(Record("n1"), {}, false, "n1", nullptr, Start::NEXT);
    queue.AddAction(Record("n2"), {}, false, "n2", nullptr, Start::NEXT);
    // The refusing predicate leaves all three waiting, in the order n2, n1, w, for the steps
    // below.
    queue.DoActions([] { return false; });  // the owner refuses everything
    EXPECT_TRUE(ran.empty());

    // Starts at -2 because -1 is the result of a refused action; the check below then shows that
    // the callback ran with the real id.
    int addedSeen = -2;
    const int now = queue.AddAction(
        Record("now"),
        [&](int id) {
            addedSeen = id;
            EXPECT_TRUE(ran.empty());  // told before anything runs
        },
        false, "now", nullptr, Start::NOW);
    EXPECT_EQ(addedSeen, now);
    // NOW runs the new action alone; the three already waiting are not swept along.
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));

    queue.DoActions();
    // Each NEXT insertion goes to the same next position, so n2 pushes n1 back and both stand
    // before w.
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "n2", "n1", "w"}));
}

TEST_F(ActionQueueTest, DoActionsWithALimitCountsTheActiveOnes) {
    ActionQueue queue;
    AddAsync(queue, "running");
    // The job is asynchronous, so it still holds its place when this call returns.
    queue.DoActions(1);
    ASSERT_EQ(queue._pActiveCount(), 1);
    for (const char* name : {"a", "b", "c", "d"}) AddAsync(queue, name);

    // The limit is a total of active actions, not a number of starts. One is running, so a limit
    // of 3 leaves room for a and b, while c and d wait.
    queue.DoActions(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"running", "a", "b"}));
    EXPECT_EQ(queue._pActiveCount(), 3);

    queue.DoActions(3);  // already at the limit
    EXPECT_EQ(queue._pActiveCount(), 3);
}

TEST_F(ActionQueueTest, DoActionsWithAClockAppliesItsOwnSmallBudget) {
    ActionQueue queue;
    for (const char* name : {"a", "b", "c", "d"}) queue.AddAction(Record(name));
    double now = 0.0;
    // Gives the current time and then moves it on by 4 ms, so the first call reads 0.0 as the
    // starting time and the result does not depend on the speed of the machine.
    queue.DoActions(100.0f, [&now] {
        const double t = now;
        now += 0.004;
        return t;
    });
    // Asked at 0.004 and 0.008 (inside 0.01), refused at 0.012, whatever maxSeconds says.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ActionQueueTest, AsynchronousActionEndsOnlyWhenReported) {
    ActionQueue queue;
    Watch(queue);
    const int id = AddAsync(queue, "job");
    queue.DoActions();
    EXPECT_EQ(started, (std::vector<int>{id}));
    EXPECT_TRUE(ended.empty());
    // The body has already run at this point; the node stays ACTIVE because running and ending are
    // separate steps for an asynchronous action.
    EXPECT_EQ(queue.FindNode(id)->_state, State::ACTIVE);

    queue.OnActionComplete(id);
    EXPECT_EQ(ended, (std::vector<int>{id}));
    EXPECT_EQ(allEnded, 1);
    EXPECT_EQ(queue._pTotalCount(), 0);
}

TEST_F(ActionQueueTest, ASecondCompletionReportIsLogged) {
    struct Case {
        const char* name;
        Policy policy;
        kiln::LogType type;
        std::string text;  // completed by the id
    };
    const Case cases[] = {
        {"still listed", Policy::UNMANAGED, kiln::LogType::Error, "[ActionQueue:q] Unexpected action state: COMPLETE"},
        {"after the queue emptied", Policy::ON_ALL_ENDED, kiln::LogType::Warning, "[ActionQueue:q] Failed to find action "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionQueue queue("q");
        // The policy decides which message appears. UNMANAGED keeps the ended node, so the second
        // report finds it in state COMPLETE; ON_ALL_ENDED has dropped the node by then, so the id
        // is unknown.
        queue.SetActionRemovePolicy(c.policy);
        const int id = AddAsync(queue, "job");
        queue.DoActions();
        queue.OnActionComplete(id);
        queue.OnActionComplete(id);
        // The warning ends with the id, which is known only after the action was added, so it is
        // appended here.
        const std::string expected = c.policy == Policy::UNMANAGED ? c.text : c.text + std::to_string(id);
        // The log is shared by both cases, but their type and text differ, so each count covers
        // its own case.
        EXPECT_EQ(log.Count(c.type, expected), 1);
    }
}

TEST_F(ActionQueueTest, CancelledWaitingActionEndsAtOnceAndIsSkipped) {
    ActionQueue queue;
    Watch(queue);
    Group group("g");
    // The address of the Context serves as the group key, so it has to outlive the queries made
    // with it.
    const int a = AddAsync(queue, "a", Start::LAST, &group);
    // The action has not started, so its end is reported without a start event before it.
    queue.CancelAction(a);

    EXPECT_EQ(ended, (std::vector<int>{a}));
    // The cancelled node still waits to be skipped, so nothing counts as all ended yet.
    EXPECT_EQ(allEnded, 0);
    EXPECT_FALSE(queue._pIsAllActionsEnded());
    // The group query goes by whether the group's actions have ended, so it is already true while
    // the query for the whole queue above is still false.
    EXPECT_TRUE(queue.IsAllActionsEnded(&group));

    // This pass steps over the cancelled node, which is what turns the whole-queue query true.
    queue.DoActions();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(started, std::vector<int>{});
    EXPECT_TRUE(queue._pIsAllActionsEnded());
    EXPECT_EQ(allEnded, 0);  // skipping raises nothing

    // The queue stays usable after a skip: a new action runs normally, and its end raises the
    // all-ended event that the skip did not.
    const int b = queue.AddAction(Record("b"));
    queue.DoActions();
    EXPECT_EQ(ended, (std::vector<int>{a, b}));
    EXPECT_EQ(allEnded, 1);
    EXPECT_EQ(queue._pTotalCount(), 0);
}

TEST_F(ActionQueueTest, CancellingARunningActionIgnoresItsLateReport) {
    ActionQueue queue;
    Watch(queue);
    const int id = AddAsync(queue, "job");
    AddAsync(queue, "next");
    // With a limit of 1 the first job runs and the second waits, so the queue as a whole has not
    // ended when the first is cancelled.
    queue.DoActions(1);
    queue.CancelAction(id);
    // Cancelling frees the place at once, without waiting for the job's own report.
    EXPECT_EQ(queue._pActiveCount(), 0);
    EXPECT_EQ(ended, (std::vector<int>{id}));

    queue.OnActionComplete(id);  // a cancelled request may still report: no log
    EXPECT_EQ(ended, (std::vector<int>{id}));
    queue.CancelAction(123456);  // unknown ids are ignored
}

TEST_F(ActionQueueTest, GroupsAreQueriedAndCancelledByKey) {
    ActionQueue queue;
    // Keeps ended nodes listed, so the total at the end can show that all three are still there.
    queue.SetActionRemovePolicy(Policy::UNMANAGED);
    Group g1("g1"), g2("g2"), unused("unused");
    const int a = AddAsync(queue, "a", Start::LAST, &g1);
    const int b = AddAsync(queue, "b", Start::LAST, &g2);
    const int c = AddAsync(queue, "c", Start::LAST, &g1);

    ASSERT_NE(queue.FindActionGroup(&g1), nullptr);
    // The group lists its ids in the order they were added, leaving out b, which was added between
    // them.
    EXPECT_EQ(*queue.FindActionGroup(&g1), (std::vector<int>{a, c}));
    EXPECT_EQ(queue.FindActionGroup(&unused), nullptr);
    // A key that no action used counts as ended, so a caller can wait on a group without checking
    // that it exists.
    EXPECT_TRUE(queue.IsAllActionsEnded(&unused));
    EXPECT_FALSE(queue.IsAllActionsEnded(&g1));

    // Both a and c are still waiting here, so the pass below skips them and runs b alone.
    queue.CancelActions(&g1);
    queue.CancelActions(&unused);
    EXPECT_TRUE(queue.IsAllActionsEnded(&g1));
    EXPECT_FALSE(queue.IsAllActionsEnded(&g2));

    queue.DoActions();
    EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
    // Until this report b is active, and its group stays open although its body has already run.
    queue.OnActionComplete(b);
    EXPECT_TRUE(queue.IsAllActionsEnded(&g2));
    EXPECT_EQ(queue._pTotalCount(), 3);  // UNMANAGED keeps every node
}

TEST_F(ActionQueueTest, OnOneEndedRemovesEachNodeAndKeepsTheRunningOrder) {
    ActionQueue queue;
    queue.SetActionRemovePolicy(Policy::ON_ONE_ENDED);
    const int slow = AddAsync(queue, "slow");
    queue.AddAction(Record("a"));
    queue.DoActions(1);
    EXPECT_EQ(queue._pTotalCount(), 2);

    // Removing `slow` at position 0 moves "a" from 1 to 0. The next position has to move back with
    // it, or the following pass would start after "a" and leave it out.
    queue.OnActionComplete(slow);  // stood before the next position
    EXPECT_EQ(queue._pTotalCount(), 1);
    queue.AddAction(Record("b"));
    queue.DoActions();
    // The full order shows that "a" was neither skipped nor run twice after the removal.
    EXPECT_EQ(ran, (std::vector<std::string>{"slow", "a", "b"}));
    EXPECT_EQ(queue._pTotalCount(), 0);
}

TEST_F(ActionQueueTest, ActionsMayChangeTheirOwnQueueWhileTheyRun) {
    ActionQueue queue;
    Watch(queue);
    int self = -1;
    // The action captures `self` by reference and needs the id that AddAction has yet to return.
    // This works because the body runs later, inside DoActions.
    self = queue.AddAction([&] {
        ran.push_back("self");
        // The cancel already raises the end, so the normal return of the body must not raise it a
        // second time.
        queue.CancelAction(self);          // a synchronous action ending itself
        // Work added during a pass is picked up by the same DoActions call, so no second call is
        // needed below.
        queue.AddAction(Record("added"));  // and queueing more work
    });
    queue.DoActions();
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "added"}));
    EXPECT_EQ(std::count(ended.begin(), ended.end(), self), 1);  // its end is reported once
    EXPECT_EQ(queue._pTotalCount(), 0);

    // An action that resets the queue: what it forgot raises nothing later.
    queue.AddAction([&] {
        ran.push_back("reset");
        // Forgets the node of the action that is still running as well as the one waiting behind
        // it. When the body returns, the pass has to cope with both being gone.
        queue.Reset();
    });
    const int orphan = queue.AddAction(Record("orphan"));
    // `ended` already holds ids from the first half, so the check compares its size before and
    // after.
    const std::size_t endedBefore = ended.size();
    queue.DoActions();
    EXPECT_EQ(ran.back(), "reset");
    EXPECT_EQ(ended.size(), endedBefore);
    EXPECT_EQ(queue.FindNode(orphan), nullptr);
    // The count was cleared while the action was running; its return must not lower it again.
    EXPECT_EQ(queue._pActiveCount(), 0);
}

TEST_F(ActionQueueTest, ThrowingActionIsLoggedAndFreesItsPlace) {
    struct Case {
        const char* name;
        bool isAsync;
    };
    for (const Case c : {Case{"synchronous", false}, Case{"asynchronous", true}}) {
        SCOPED_TRACE(c.name);
        ended.clear();
        ActionQueue queue(c.name);
        Watch(queue);
        // The exception comes before any completion report, so for the asynchronous form the queue
        // has to end the action itself. Otherwise its place would stay taken, as nobody would
        // report it.
        const int id = queue.AddAction([] { throw std::runtime_error("boom"); }, {}, c.isAsync, "bad");
        queue.DoActions();
        // The queue carries the case's name, which keeps the two messages apart in the shared log.
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[ActionQueue:" + std::string(c.name) + "] Action 'bad' failed: boom"), 1);
        EXPECT_EQ(ended, (std::vector<int>{id}));
        EXPECT_EQ(queue._pActiveCount(), 0);
    }
}

TEST_F(ActionQueueTest, ResetForgetsEverythingWithoutEvents) {
    ActionQueue queue;
    Watch(queue);
    const int id = AddAsync(queue, "job");
    AddAsync(queue, "waiting");
    // Leaves one action active and one waiting, so Reset is tested on both.
    queue.DoActions(1);
    queue.Reset();
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(queue._pTotalCount(), 0);
    EXPECT_TRUE(queue._pIsEmpty());
    // The job may still report after a Reset. Its id is unknown by then, which gives a warning and
    // no event.
    queue.OnActionComplete(id);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "Failed to find action " + std::to_string(id)), 1);
    EXPECT_TRUE(ended.empty());
}

}  // namespace
