/*
 * Exercises a counter that groups overlapping jobs into cycles. The first BeginJob of a cycle runs
 * the begin callback, further ones add to the count, and the EndJob that brings it back to zero
 * runs the collected one-shots in order and then the end callback. The callbacks run inside these
 * calls and may start jobs themselves, which is what the later tests pin down.
 */
#include "foundation/events/JobCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using PelkoEngine::JobCounter;

namespace {

// The callbacks keep a pointer to the recorder, so it has to outlive the counter; the tests
// declare it first for that reason. The name is copied into each callback.
struct Recorder {
    std::vector<std::string> calls;
    JobCounter::DCallback Note(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

TEST(JobCounterTest, EndsCycleOnceWithOneShotsInOrderThenEndCallback) {
    Recorder rec;
    JobCounter counter(rec.Note("end"));
    counter.BeginJob(rec.Note("a"));
    counter.BeginJob(rec.Note("b"));
    EXPECT_TRUE(counter._pHasJobs());

    // One of two jobs is still open, so nothing may run yet.
    counter.EndJob();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(counter._pHasJobs());

    counter.EndJob();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "b", "end"}));
    EXPECT_FALSE(counter._pHasJobs());

    counter.EndJob();   // unmatched: ignored, and the count does not go below 0
    EXPECT_EQ(rec.calls.size(), 3u);
    // A normal cycle after the unmatched EndJob: had the count dropped to -1, this BeginJob would
    // only bring it to 0 and the cycle would not complete as expected.
    counter.BeginJob(rec.Note("c"));
    counter.EndJob();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "b", "end", "c", "end"}));
}

TEST(JobCounterTest, ImmediateEndRunsCallbacksInsideEndJob) {
    Recorder rec;
    JobCounter counter(rec.Note("end"));
    counter.BeginJob(rec.Note("a"));
    EXPECT_TRUE(rec.calls.empty());
    counter.EndJob();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a", "end"}));
}

TEST(JobCounterTest, BeginCallbackRunsOncePerCycleBeforeCounting) {
    Recorder rec;
    // Starts as true, so the check for false also proves that the begin callback ran.
    bool hadJobsInBegin = true;
    // The callback needs the counter that is still being constructed, so it goes through a pointer
    // that is set afterwards, before the first BeginJob.
    JobCounter* self = nullptr;
    JobCounter counter(
        [&] {
            hadJobsInBegin = self->_pHasJobs();
            rec.calls.push_back("begin");
        },
        rec.Note("end"));
    self = &counter;

    for (int cycle = 0; cycle < 2; ++cycle) {
        counter.BeginJob();
        counter.BeginJob();
        counter.BeginJob();
        counter.EndJob();
        counter.EndJob();
        counter.EndJob();
    }
    EXPECT_FALSE(hadJobsInBegin);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST(JobCounterTest, OneShotThatOpensNextCycleKeepsCyclesApart) {
    Recorder rec;
    JobCounter* self = nullptr;
    JobCounter counter(rec.Note("begin"), rec.Note("end"));
    self = &counter;

    counter.BeginJob([&] {
        rec.calls.push_back("a");
        // Called while the finished cycle is still running its callbacks. "next" belongs to the
        // new cycle, so it must wait for that cycle's own EndJob.
        self->BeginJob(rec.Note("next"));
    });
    counter.EndJob();
    // The new cycle opens inside the finished one's callbacks; the finished
    // cycle's end callback still runs after them.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "a", "begin", "end"}));
    EXPECT_TRUE(counter._pHasJobs());

    counter.EndJob();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "a", "begin", "end", "next", "end"}));
}

// The inner BeginJob must not run the begin callback again, which would recurse without end. Its
// one-shot is listed before the outer one, and both jobs count, so two EndJob calls are needed.
TEST(JobCounterTest, BeginJobInsideBeginCallbackJoinsTheOpeningCycle) {
    Recorder rec;
    JobCounter* self = nullptr;
    JobCounter counter(
        [&] {
            rec.calls.push_back("begin");
            self->BeginJob(rec.Note("inner"));
        },
        rec.Note("end"));
    self = &counter;

    counter.BeginJob(rec.Note("outer"));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin"}));
    counter.EndJob();
    EXPECT_TRUE(counter._pHasJobs());
    counter.EndJob();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "inner", "outer", "end"}));
}

// An empty callback, whether given to the constructor or to BeginJob, has to be skipped without
// disturbing the count.
TEST(JobCounterTest, EmptyCallbacksAreAllowed) {
    JobCounter counter(nullptr);
    counter.BeginJob();
    counter.BeginJob(nullptr);
    counter.EndJob();
    counter.EndJob();
    EXPECT_FALSE(counter._pHasJobs());
}

}  // namespace
