/*
 * Tests WebRequestQueue with scripted requests that count their sends and finish when told to, so
 * no network is involved. Queued requests are sent by Update within the concurrency limit, and a
 * finished request frees its place for a later start. Sends, responses and the final all-received
 * event go into one trace, which shows their order across kinds. The tests also cover pausing,
 * cancelling and how long the queue keeps a request alive.
 */
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/queues/WebRequestQueue.h"
#include "foundation/state/BooleanStateRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/foundation/queues/FakeWebRequest.h"

namespace {

using PelkoEngine::WebRequestQueue;
using PelkoEngine::test::FakeWebRequest;
using Context = BooleanStateRequests::Context;

// A true second argument makes the request raise its result inside Send, before Send returns.
std::shared_ptr<FakeWebRequest> Request(std::string name, bool isFinishingInSend = false) {
    return std::make_shared<FakeWebRequest>(std::move(name), isFinishingInSend);
}

// A queue with its three events recorded as one trace.
class WebRequestQueueTest : public ::testing::Test {
protected:
    // All three events write to the same vector; separate ones would lose the order of a response
    // against the next send.
    void Watch(WebRequestQueue& queue) {
        queue._pOnRequestSent.Add([this](int id) { trace.push_back("sent " + std::to_string(id)); });
        queue._pOnResponseReceived.Add([this](int id) { trace.push_back("received " + std::to_string(id)); });
        queue._pOnAllResponsesReceived.Add([this] { trace.push_back("all"); });
    }
    // Has to give the same text as the listener in Watch, as does Received below, because the
    // traces are compared as strings.
    static std::string Sent(int id) { return "sent " + std::to_string(id); }
    static std::string Received(int id) { return "received " + std::to_string(id); }

    kiln::test::World world;
    kiln::test::LogCapture log;
    std::vector<std::string> trace;
};

TEST_F(WebRequestQueueTest, DefaultLimitSendsOneRequestPerCompletionInOrder) {
    WebRequestQueue queue("Downloads");
    Watch(queue);
    auto r1 = Request("r1"), r2 = Request("r2"), r3 = Request("r3");
    const int id1 = queue.SendRequest(r1);
    const int id2 = queue.SendRequest(r2);
    const int id3 = queue.SendRequest(r3);
    EXPECT_EQ(r1->ListenerCount(), 1u);  // subscribed when queued, before sending
    EXPECT_EQ(r1->sendCount, 0);

    queue.Update();
    queue.Update();  // the first still runs: nothing more starts
    EXPECT_EQ(r1->sendCount, 1);
    EXPECT_EQ(r2->sendCount, 0);

    r1->Finish();
    queue.Update();
    r2->Finish();
    queue.Update();
    // A null group asks about the whole queue. The third request has been sent but not answered,
    // so the result is still false.
    EXPECT_FALSE(queue.IsAllResponsesReceived(nullptr));
    r3->Finish();

    // With the default limit, each request is answered before the next one is sent, and "all"
    // comes once at the end.
    EXPECT_EQ(trace,
              (std::vector<std::string>{Sent(id1), Received(id1), Sent(id2), Received(id2), Sent(id3), Received(id3), "all"}));
    EXPECT_TRUE(queue.IsAllResponsesReceived(nullptr));
}

TEST_F(WebRequestQueueTest, ConcurrencyLimitBoundsTheStartsOfOneStep) {
    struct Case {
        const char* name;
        int limit;
        int expectedSent;
    };
    const Case cases[] = {
        {"no limit starts everything", -1, 3},
        {"a limit of two", 2, 2},
        {"zero stops all starts", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequestQueue queue("q");
        queue.SetMaxConcurrentDownloads(c.limit);
        std::vector<std::shared_ptr<FakeWebRequest>> requests = {Request("a"), Request("b"), Request("c")};
        // These requests do not finish by themselves, so each send keeps its place and the sum
        // below is the number of starts in one Update.
        for (auto& r : requests) queue.SendRequest(r);
        queue.Update();
        int sent = 0;
        for (auto& r : requests) sent += r->sendCount;
        EXPECT_EQ(sent, c.expectedSent);
    }
}

TEST_F(WebRequestQueueTest, NowSendsAtOnceIgnoringLimitAndPause) {
    WebRequestQueue queue("q");
    Context pauser("menu");
    // The zero limit and the pause would each hold back a queued request, so the send below has to
    // pass both.
    queue.SetMaxConcurrentDownloads(0);
    queue.PauseRequests(true, &pauser);
    auto waiting = Request("waiting");
    auto now = Request("now");
    queue.SendRequest(waiting);
    // No Update is called in this test, so the send has to happen inside this call.
    queue.SendRequestNow(now);
    EXPECT_EQ(now->sendCount, 1);
    EXPECT_EQ(waiting->sendCount, 0);
}

TEST_F(WebRequestQueueTest, QueueResumesOnlyWhenEveryPauseIsWithdrawn) {
    WebRequestQueue queue("q");
    Context a("a"), b("b");
    auto r = Request("r");
    queue.SendRequest(r);
    queue.PauseRequests(true, &a);
    // Pauses are kept per context, so withdrawing the one from `a` leaves this one in force and
    // the second Update still sends nothing.
    queue.PauseRequests(true, &b);
    queue.Update();
    queue.PauseRequests(false, &a);
    queue.Update();
    EXPECT_EQ(r->sendCount, 0);
    queue.PauseRequests(false, &b);
    queue.Update();
    EXPECT_EQ(r->sendCount, 1);
}

TEST_F(WebRequestQueueTest, NextIsSentBeforeTheWaitingRequests) {
    WebRequestQueue queue("q");
    // Without a limit one Update sends everything, so the trace shows the order of the queue
    // without any responses in between.
    queue.SetMaxConcurrentDownloads(-1);
    auto w1 = Request("w1"), w2 = Request("w2"), next = Request("next");
    Watch(queue);
    const int id1 = queue.SendRequest(w1);
    const int id2 = queue.SendRequest(w2);
    const int idNext = queue.SendRequestNext(next);
    queue.Update();
    EXPECT_EQ(trace, (std::vector<std::string>{Sent(idNext), Sent(id1), Sent(id2)}));
}

TEST_F(WebRequestQueueTest, RequestsFinishingInsideSendFreeTheirPlaceInTheSameStep) {
    WebRequestQueue queue("q");
    // The default limit lets one request run at a time, but each of these finishes inside its own
    // Send. Its place is free again before the next start is considered, so one Update gets
    // through all three.
    std::vector<std::shared_ptr<FakeWebRequest>> requests = {Request("a", true), Request("b", true), Request("c", true)};
    for (auto& r : requests) queue.SendRequest(r);
    queue.Update();
    for (auto& r : requests) EXPECT_EQ(r->sendCount, 1);
    EXPECT_TRUE(queue.IsAllResponsesReceived(nullptr));
}

TEST_F(WebRequestQueueTest, CancellingAGroupEndsItsRequestsAndItsQuery) {
    WebRequestQueue queue("q");
    queue.SetMaxConcurrentDownloads(-1);
    Watch(queue);
    Context group("scene"), other("other");
    auto running = Request("running"), waiting = Request("waiting"), outside = Request("outside");
    const int idRunning = queue.SendRequest(running, &group);
    // Sends the first request before the second is queued, so the group holds one running and one
    // waiting request when it is cancelled.
    queue.Update();
    const int idWaiting = queue.SendRequest(waiting, &group);
    queue.SendRequest(outside, &other);
    EXPECT_FALSE(queue.IsAllResponsesReceived(&group));

    trace.clear();
    queue.CancelRequests(&group);
    // Both requests are reported as received, in the order they were queued, although the waiting
    // one was not sent.
    EXPECT_EQ(trace, (std::vector<std::string>{Received(idRunning), Received(idWaiting)}));
    EXPECT_TRUE(queue.IsAllResponsesReceived(&group));

    running->Finish();  // the request itself was not stopped; its late report is ignored
    // The cancelled request is passed over and the one from the other group goes out, so
    // cancelling affects just its own group.
    queue.Update();
    EXPECT_EQ(waiting->sendCount, 0);
    EXPECT_EQ(outside->sendCount, 1);
}

TEST_F(WebRequestQueueTest, CancellingEverythingForgetsWithoutEvents) {
    WebRequestQueue queue("GlobalDownloadQueue");
    Watch(queue);
    auto running = Request("running");
    const int id = queue.SendRequest(running);
    queue.Update();
    queue.SendRequest(Request("waiting"));
    trace.clear();

    // Null cancels everything. Unlike cancelling by group, it raises no received events, so
    // listeners are not told about the dropped ids.
    queue.CancelRequests(nullptr);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(queue.IsAllResponsesReceived(nullptr));

    running->Finish();
    // The late result still reaches the queue, which no longer knows the id. That gives one
    // warning naming this queue and the id, and no event.
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ActionQueue:GlobalDownloadQueue] Failed to find action " + std::to_string(id)),
              1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(WebRequestQueueTest, QueueHoldsARequestOnlyUntilItsJobEnds) {
    auto request = Request("r");
    // Watches the request without owning it, so it expires as soon as the last owner lets go.
    std::weak_ptr<FakeWebRequest> watch = request;
    {
        WebRequestQueue queue("q");
        // Moving the pointer in leaves the queue as the owner; a copy kept here would hold the
        // request alive and defeat the check.
        queue.SendRequest(std::move(request));
        queue.Update();
        ASSERT_FALSE(watch.expired());
        // The temporary from lock() keeps the request alive while its own event runs. It is gone
        // after this statement, so the next check depends on what the queue still holds.
        watch.lock()->Finish();
        EXPECT_TRUE(watch.expired());
    }

    // A request that reports after its queue is gone changes nothing.
    auto late = Request("late");
    {
        WebRequestQueue queue("q");
        // Passed as a copy, so the test's own pointer keeps the request alive after the queue is
        // destroyed at the end of this block.
        queue.SendRequest(late);
        queue.Update();
    }
    // The listener was added by a queue that no longer exists, so the result must not reach into
    // it.
    late->Finish();
    EXPECT_EQ(late->sendCount, 1);
}

}  // namespace
