/*
 * Drives the download queue with requests to a loopback HTTP server and checks when they start,
 * end and hold each other up. The shared fixture turns the queue's callbacks into strings in one
 * list, so order can be asserted by position. Nothing moves by itself: a test queues requests,
 * then steps the world until the queue reports that everything has ended. The last three tests
 * build their own world because they examine start-up, a duplicate instance and shutdown.
 */
#include "services/downloads/GlobalDownloadQueue.h"

#include "engine/core/GameObject.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/test/World.h"

#include "services/downloads/DownloadRequest_RemoteOnly.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/net/LoopbackServer.h"

namespace {

using kiln::test::LoopbackServer;

// Serves "/ok" at once and "/stall" only once released.
struct QueueFixture {
    kiln::test::World world;
    kiln::test::LogCapture log;
    LoopbackServer loopback;
    std::vector<std::string> events;   // "start N", "end N", "all"

    // Both routes are registered before the server starts, so they are in place by the time a
    // request can arrive.
    QueueFixture() {
        loopback.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        loopback.AddStalledRoute("/stall");
        loopback.Start();
    }

    // The handlers are attached on the first call only. StepUntilAllEnded() calls this once per
    // frame, and without the IsEmpty() check events would be recorded several times over. The
    // lambdas capture this, so the fixture must stay where it was built.
    GlobalDownloadQueue& Queue() {
        GlobalDownloadQueue& queue = *GlobalDownloadQueue::_pInstance();
        if (queue._pOnDownloadStarted.IsEmpty()) {
            queue._pOnDownloadStarted.Add([this](std::int32_t id) { events.push_back("start " + std::to_string(id)); });
            queue._pOnDownloadEnded.Add([this](std::int32_t id) { events.push_back("end " + std::to_string(id)); });
            queue._pOnAllDownloadsEnded.Add([this] { events.push_back("all"); });
        }
        return queue;
    }

    std::shared_ptr<DownloadRequest> Request(const std::string& path) {
        auto request = std::make_shared<DownloadRequest_RemoteOnly>();
        request->requestUrl(loopback.Url(path));
        request->_requestTimeout = -1.0f;   // a stalled request waits for its release
        return request;
    }

    // Waiting for pump activity inside the predicate gives the server's reply time to arrive
    // between frames, instead of burning through maxFrames in a busy loop.
    void StepUntilAllEnded(int maxFrames = 2000) {
        world.StepUntil(
            [&] {
                kiln::detail::WebRequestPump::Get().WaitForActivity(5);
                return Queue().IsAllDownloadsEnded();
            },
            maxFrames);
        // Two further frames give a late or repeated event the chance to appear before the caller
        // inspects the list.
        world.Step(2);
    }
};

TEST(GlobalDownloadQueueTest, TheLimitDecidesWhetherRequestsOverlap) {
    struct Case {
        const char* name;
        int limit;
        bool secondStartsBeforeFirstEnds;
    };
    // With limit 1 the expected list is start first, end first, start second, end second, all: the
    // second start is at index 2, after the first end at 1. With -1 both starts come before the
    // first end.
    const Case cases[] = {{"limit 1: one after the other", 1, false}, {"no limit: both at once", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueueFixture f;
        GlobalDownloadQueue& queue = f.Queue();
        queue._pMaxConcurrentDownloads(c.limit);
        const std::int32_t first = queue.Download(f.Request("/ok"));
        const std::int32_t second = queue.Download(f.Request("/ok"));
        EXPECT_NE(first, second);
        // No frame has run yet, so queuing alone must already make the queue count as busy.
        EXPECT_FALSE(queue.IsAllDownloadsEnded());
        f.StepUntilAllEnded();
        // Gives the index of an event. A missing one yields the list's size, so a start that was
        // not recorded fails the "less than" check below.
        const auto at = [&](const std::string& event) { return std::find(f.events.begin(), f.events.end(), event) - f.events.begin(); };
        ASSERT_EQ(f.events.size(), 5u);
        EXPECT_LT(at("start " + std::to_string(first)), at("end " + std::to_string(first)));
        EXPECT_EQ(at("start " + std::to_string(second)) < at("end " + std::to_string(first)), c.secondStartsBeforeFirstEnds);
        EXPECT_EQ(f.events.back(), "all");
        EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "all"), 1);
    }
}

TEST(GlobalDownloadQueueTest, SilentRequestBlocksTheQueueButDownloadNowStartsAnyway) {
    QueueFixture f;
    GlobalDownloadQueue& queue = f.Queue();
    auto stalled = f.Request("/stall");
    int nowEnded = 0;
    auto now = f.Request("/ok");
    now->Add_pOnResult([&] { ++nowEnded; });
    // No limit is set here, so the test relies on the default one letting the stalled request hold
    // back the next.
    const std::int32_t stalledId = queue.Download(stalled);
    const std::int32_t waitingId = queue.Download(f.Request("/ok"));
    f.world.Step(2);
    // No step follows before the events are compared, so DownloadNow() has to raise its start
    // event within the call.
    const std::int32_t nowId = queue.DownloadNow(now);
    EXPECT_EQ(f.events, (std::vector<std::string>{"start " + std::to_string(stalledId), "start " + std::to_string(nowId)}));

    // Waits on the request's own result callback. StepUntilAllEnded() would use up its frames
    // here, because the stalled request cannot end before its release.
    f.world.StepUntil(
        [&] {
            kiln::detail::WebRequestPump::Get().WaitForActivity(5);
            return nowEnded > 0;
        },
        2000);
    // The extra frames would expose a second result callback, or a waiting request wrongly let in
    // when the immediate one ended.
    f.world.Step(20);
    EXPECT_EQ(nowEnded, 1);
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "start " + std::to_string(waitingId)), 0);   // still held up

    f.loopback.ReleaseStalled();
    f.StepUntilAllEnded();
    EXPECT_EQ(stalled->_pCurrentStatus(), DownloadStatus::SUCCEEDED);
    EXPECT_EQ(f.events.back(), "all");
}

TEST(GlobalDownloadQueueTest, PausedWhileAnyRequesterStillAsks) {
    QueueFixture f;
    GlobalDownloadQueue& queue = f.Queue();
    kiln::GameObject& a = f.world.CreateObject("A");
    kiln::GameObject& b = f.world.CreateObject("B");
    // Pausing is tracked per requester: when A withdraws, B's request still holds the queue, so
    // nothing starts during the five frames below.
    queue.PauseDownloads(true, &a);
    queue.PauseDownloads(true, &b);
    queue.Download(f.Request("/ok"));
    queue.PauseDownloads(false, &a);
    f.world.Step(5);
    EXPECT_TRUE(f.events.empty());
    queue.PauseDownloads(false, &b);
    f.StepUntilAllEnded();
    // One start, one end and one "all" for the single request.
    EXPECT_EQ(f.events.size(), 3u);
}

TEST(GlobalDownloadQueueTest, WithoutAQueueNothingIsQueued) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& object = world.CreateObject("Queue");
    object.SetActive(false);   // its Awake, and so its initialisation, waits for activation
    GlobalDownloadQueue* queue = object.AddComponent<GlobalDownloadQueue>();
    // An uninitialised queue refuses the request and returns -1 instead of an id. It also counts
    // as ended, so a caller waiting on it does not hang.
    EXPECT_EQ(queue->Download(std::make_shared<DownloadRequest>()), -1);
    EXPECT_EQ(queue->DownloadNow(std::make_shared<DownloadRequest>()), -1);
    EXPECT_TRUE(queue->IsAllDownloadsEnded());
    queue->CancelDownloads(nullptr);
}

TEST(GlobalDownloadQueueTest, SecondInstanceHandsOverItsLimitAndGoes) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    GlobalDownloadQueue* registered = GlobalDownloadQueue::_pInstance();
    ASSERT_NE(registered, nullptr);
    kiln::GameObject& object = world.CreateObject("Second");
    // Kept inactive until the limit is set, so that its initialisation finds 3 there to hand over.
    object.SetActive(false);
    GlobalDownloadQueue* newcomer = object.AddComponent<GlobalDownloadQueue>();
    newcomer->_pMaxConcurrentDownloads(3);
    // Tracks whether the object is still alive. The plain reference must not be used after the
    // step, since the newcomer's whole object is destroyed.
    kiln::Ref<kiln::GameObject> newcomerObject(&object);
    object.SetActive(true);
    world.Step();
    EXPECT_EQ(GlobalDownloadQueue::_pInstance(), registered);
    EXPECT_EQ(registered->_pMaxConcurrentDownloads(), 3);
    EXPECT_FALSE(newcomerObject);
}

}  // namespace

namespace {

// Requests still queued or running when the world ends go with the queue,
// their update objects included, without touching a torn-down engine.
TEST(GlobalDownloadQueueTest, EndingTheWorldWithDownloadsInFlightIsClean) {
    // Declared outside the inner block so that the server outlives the world and the request is
    // still unanswered at teardown.
    LoopbackServer loopback;
    loopback.AddStalledRoute("/stall");
    loopback.Start();
    std::weak_ptr<DownloadRequest> running;
    {
        kiln::test::World world;
        kiln::test::LogCapture log;
        auto request = std::make_shared<DownloadRequest_RemoteOnly>();
        request->requestUrl(loopback.Url("/stall"));
        request->_requestTimeout = -1.0f;
        running = request;
        // Moving gives up the test's own strong reference. The weak pointer can then expire only
        // if the queue and its helpers let go too.
        GlobalDownloadQueue::_pInstance()->Download(std::move(request));
        GlobalDownloadQueue::_pInstance()->Download(std::make_shared<DownloadRequest_RemoteOnly>());
        world.Step(3);
        EXPECT_FALSE(running.expired());
    }
    EXPECT_TRUE(running.expired());
}

}  // namespace
