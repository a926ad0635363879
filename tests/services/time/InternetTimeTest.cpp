/*
 * Runs the InternetTime component against an HTTP server on loopback and checks the times it
 * reports, when it fetches and when its initialisation job ends. A test builds a World and a
 * TimeServer, adds the component through an inactive object so that its fields are set before it
 * wakes, then steps frames while the web request pump gets a little real time. Simulated time
 * moves only by the seconds given to each frame, while the server answers on its own thread, so
 * waiting for an answer and letting time pass are separate steps. Results are read from
 * InternetTime's static members, the captured log and the server's request count.
 */
#include "services/time/InternetTime.h"

#include "services/session/SessionFacade.h"

#include "foundation/init/InitialisationFacade.h"
#include "foundation/init/InitialisationProxy.h"

#include "engine/core/GameObject.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/platform/DeviceClock.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "tests/engine/net/LoopbackServer.h"
#include "tests/engine/scene/TempContent.h"

namespace {

using namespace std::chrono;
using PelkoEngine::DateTime;
using PelkoEngine::EInitializeType;
using PelkoEngine::InternetTime;
namespace DeviceClock = kiln::DeviceClock;

// The default answer. In the UTC+1 zone of the first test it reads 17:34:43 local, which is what
// the expected values there are built from.
constexpr const char* kServerDate = "Thu, 17 Dec 2026 16:34:43 GMT";

// A time server on loopback: counts requests, answers with a chosen status
// and Date header, and can hold its answers back until released.
class TimeServer {
public:
    TimeServer() {
        _loopback.server.Get("/time", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the gate, so a test can see that a request has arrived while its
            // answer is still held back.
            ++_hits;
            std::unique_lock lock(_mutex);
            // The wait gives up the mutex, so Answer and Release can run meanwhile. After ten
            // seconds the answer goes out even without a Release, which keeps a failing test from
            // hanging. Status and date are read after the wait, so a held request gets the values
            // set last.
            _gate.wait_for(lock, seconds(10), [this] { return !_stalled; });
            res.status = _status;
            if (_date) res.set_header("Date", *_date);
            res.set_content("ok", "text/plain");
        });
        // The route is registered before the server starts, so the first request already finds its
        // handler.
        _loopback.Start();
    }
    // A destructor's body runs before the members go, so a handler still held at the gate is let
    // through before _loopback has to stop.
    ~TimeServer() { Release(); }

    std::string Url() const { return _loopback.Url("/time"); }
    int Hits() const { return _hits; }
    // Applies to requests that have not yet passed the gate. An empty optional means that the
    // handler sets no Date header.
    void Answer(int status, std::optional<std::string> date) {
        std::lock_guard lock(_mutex);
        _status = status;
        _date = std::move(date);
    }
    void Stall() {
        std::lock_guard lock(_mutex);
        _stalled = true;
    }
    void Release() {
        {
            // The flag changes under the mutex, so a handler between its check and its sleep
            // cannot miss the wake-up. The lock ends before the notify, so the woken handler need
            // not wait for it.
            std::lock_guard lock(_mutex);
            _stalled = false;
        }
        _gate.notify_all();
    }

private:
    // Atomic because the handler increments it outside the mutex and the test thread reads it
    // without locking.
    std::atomic<int> _hits{0};
    std::mutex _mutex;
    std::condition_variable _gate;
    bool _stalled = false;
    int _status = 200;
    std::optional<std::string> _date = std::string(kServerDate);
    kiln::test::LoopbackServer _loopback;   // last: stops before the state above goes
};

// An aggregate that tests fill by position, so the order of the fields matters: {INIT_FACADE,
// 5.0f, 1.5f} means a period of 5 s, a job timeout of 1.5 s and no device time.
struct Settings {
    EInitializeType initType = EInitializeType::AWAKE;
    float periodSecs = 0.0f;
    float initWaitTimeout = 0.0f;
    bool useDeviceTime = false;
};

// The settings are in place before Awake, as when a scene file is loaded.
InternetTime& AddInternetTime(kiln::test::World& world, const TimeServer& server, const Settings& settings) {
    kiln::GameObject& go = world.CreateObject("InternetTime");
    // While the object is inactive the added component does not wake; the SetActive(true) at the
    // end starts it with every field set.
    go.SetActive(false);
    auto* time = go.AddComponent<InternetTime>();
    time->_initType = settings.initType;
    time->_serverTimeSyncPeriodSecs = settings.periodSecs;
    time->_initWaitTimeout = settings.initWaitTimeout;
    time->_useDeviceTime = settings.useDeviceTime;
    time->_timeServerUrl = server.Url();
    go.SetActive(true);
    return *time;
}

// Makes the job that initialises `target`. The proxy gets its target while inactive, for the same
// reason as in AddInternetTime, so the component has to exist first.
InitialisationProxy& AddJob(kiln::test::World& world, InternetTime& target) {
    kiln::GameObject& go = world.CreateObject("InternetTimeJob");
    go.SetActive(false);
    auto* proxy = go.AddComponent<InitialisationProxy>();
    proxy->_targetScript = &target;
    go.SetActive(true);
    return *proxy;
}

// Frames of `frameSeconds`, each waiting a little wall time for the server.
template <class F>
bool StepUntil(kiln::test::World& world, F&& done, float frameSeconds = 0.0f, int maxFrames = 400) {
    // With the default of zero seconds per frame, waiting for the server moves no simulated time,
    // so it cannot set off a timed fetch or a job timeout. Running out of frames gives false,
    // which callers turn into a test failure.
    return world.StepUntil(
        [&] {
            if (done()) return true;
            kiln::detail::WebRequestPump::Get().WaitForActivity(5);
            return false;
        },
        maxFrames, frameSeconds);
}

// Always runs the full number of frames, so simulated time advances by exactly frames times
// frameSeconds: 20 frames of 0.1 s make 2 s. Tests also use it to give an unwanted request the
// chance to show up.
void StepFrames(kiln::test::World& world, int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) {
        kiln::detail::WebRequestPump::Get().WaitForActivity(5);
        world.StepFrame(frameSeconds);
    }
}

// Takes the fields as wall-clock time and applies no zone. In UTC+1 the moment Utc(2026, 12, 17,
// 16, 34, 40) is Local(2026, 12, 17, 17, 34, 40).
DateTime Local(int y, int mo, int d, int h, int mi, int s) {
    return DateTime{local_days{year{y} / mo / d}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s}};
}

sys_time<PelkoEngine::DateTimeTicks> Utc(int y, int mo, int d, int h, int mi, int s) {
    return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(InternetTimeTest, ServerTimeHoldsAtTheRequestsMidpointAndAdvancesWithTheDeviceClock) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TimeServer server;
    // Must come before the component is added, since the default Settings fetch on AWAKE and that
    // request has to be the one held back.
    server.Stall();
    // Device at 17:34:40 local in a zone of UTC+1.
    DeviceClock::SetForTest(Utc(2026, 12, 17, 16, 34, 40), hours{1});
    AddInternetTime(world, server, {});
    world.StepFrame(2.0f);   // the answer is held back for two seconds
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    server.Release();
    // These frames last zero seconds, so the device clock still stands at 17:34:42 when the answer
    // is taken in. The request thus ran from :40 to :42, its midpoint is :41, and the server's :43
    // puts the offset at +2 s.
    ASSERT_TRUE(StepUntil(world, [] { return InternetTime::_pHasInternetTime(); }));

    // Pair (device 17:34:41, server 17:34:43 local); read at device 17:34:42.
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(2026, 12, 17, 17, 34, 44));
    world.StepFrame(59.0f);
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(2026, 12, 17, 17, 35, 43));
    EXPECT_EQ(InternetTime::_pInternetNow(), Local(2026, 12, 17, 17, 35, 43));
    EXPECT_EQ(InternetTime::_pDeviceNow(), Local(2026, 12, 17, 17, 35, 41));
    EXPECT_EQ(InternetTime::_pFallbackToday(), Local(2026, 12, 17, 0, 0, 0));

    // A user who moves the device clock moves the answer with it.
    DeviceClock::ShiftForTest(hours{-3});
    // The offset of +2 s is kept and only the device clock moved: 17:35:41 less three hours is
    // 14:35:41, and two seconds more gives 14:35:43.
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(2026, 12, 17, 14, 35, 43));
    EXPECT_EQ(InternetTime::_pInternetToday(), Local(2026, 12, 17, 0, 0, 0));
    EXPECT_EQ(server.Hits(), 1);   // period 0: no timed fetch
}

TEST(InternetTimeTest, FailedFetchWarnsKeepsTheDeviceClockAndStillFinishesTheJob) {
    struct Case {
        const char* name;
        int status;
        std::optional<std::string> date;
        const char* warning;
    };
    const Case cases[] = {
        {"server error", 500, std::string(kServerDate), "[InternetTime] GetInternetTime: Error: "},
        {"no date header", 200, std::nullopt, "[InternetTime] GetInternetTime: No valid date header"},
        {"date of another form", 200, std::string("Thu, 17 Dec 2026 16:34:43 UTC"),
         "[InternetTime] GetInternetTime: No valid date header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // World, log and server are made anew for each case, so the counts of exactly one below
        // belong to that case alone.
        kiln::test::World world;
        kiln::test::LogCapture log;
        TimeServer server;
        // Set before the component exists, so its first request already gets the failing answer.
        server.Answer(c.status, c.date);
        InternetTime& time = AddInternetTime(world, server, {EInitializeType::INIT_FACADE});
        InitialisationProxy& job = AddJob(world, time);
        ASSERT_TRUE(StepUntil(world, [&] { return job._pInitialisationState() == InitialisationState::FINISHED; }));
        EXPECT_EQ(log.Count(kiln::LogType::Warning, c.warning), 1) << log.Dump();
        EXPECT_FALSE(InternetTime::_pHasInternetTime());
        EXPECT_EQ(InternetTime::_pFallbackNow(), InternetTime::_pDeviceNow());
        // The two reads differ when no server time is known: _pFallbackNow answers the device
        // clock, while _pInternetNow answers DATETIME_MIN and logs the error counted below.
        EXPECT_EQ(InternetTime::_pInternetNow(), PelkoEngine::DATETIME_MIN);
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[InternetTime] GetNow: No valid time data"), 1);
    }
}

TEST(InternetTimeTest, UnreachableServerIsAFailedFetch) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    std::string url;
    {
        // This server lives only long enough to hand out a URL. Once the scope ends nothing
        // listens there, so the fetch fails at the connection and not through a status or header.
        TimeServer gone;
        url = gone.Url();
    }
    // Built by hand because AddInternetTime needs a live TimeServer. All settings but the URL keep
    // the component's own defaults.
    kiln::GameObject& go = world.CreateObject("InternetTime");
    go.SetActive(false);
    auto* time = go.AddComponent<InternetTime>();
    time->_timeServerUrl = url;
    go.SetActive(true);
    ASSERT_TRUE(StepUntil(world, [&] { return log.Count(kiln::LogType::Warning, "[InternetTime] GetInternetTime: Error: ") == 1; }));
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
}

TEST(InternetTimeTest, ParsesOnlyExactHttpDates) {
    struct Case {
        const char* text;
        std::optional<sys_time<PelkoEngine::DateTimeTicks>> expected;
    };
    // 31 Feb carries the day name Tue on purpose: rolled over it would be 3 March 2026, a Tuesday,
    // so a parser that normalises dates would find the name matching. The case passes only if the
    // day itself is checked against the month. Likewise 24:00:00 must be refused, not carried into
    // the next day.
    const Case cases[] = {
        {"Thu, 17 Dec 2026 16:34:43 GMT", Utc(2026, 12, 17, 16, 34, 43)},
        {"Sun, 01 Mar 2026 00:00:00 GMT", Utc(2026, 3, 1, 0, 0, 0)},
        {"Fri, 17 Dec 2026 16:34:43 GMT", std::nullopt},    // the day name does not match the date
        {"Thu, 17 dec 2026 16:34:43 GMT", std::nullopt},    // month names compare with case
        {"Thu, 7 Dec 2026 16:34:43 GMT", std::nullopt},     // two-digit day
        {"Tue, 31 Feb 2026 16:34:43 GMT", std::nullopt},    // no such day
        {"Thu, 17 Dec 2026 24:00:00 GMT", std::nullopt},
        {"Thu, 17 Dec 2026 16:34:43 GMT ", std::nullopt},
        {"Thursday, 17-Dec-26 16:34:43 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InternetTime::ParseHttpDate(c.text), c.expected);
    }
}

TEST(InternetTimeTest, TimedFetchesFollowThePeriodFromTheEndOfEachFetch) {
    kiln::test::World world;
    TimeServer server;
    AddInternetTime(world, server, {EInitializeType::START, 10.0f});
    EXPECT_EQ(server.Hits(), 0);   // START waits for the first frame
    // Waits in frames of zero seconds, so the period of 10 s starts counting from the end of this
    // fetch with no simulated time used up.
    ASSERT_TRUE(StepUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    // Nine seconds stay short of the period of ten; the single frame after the check completes it.
    StepFrames(world, 9, 1.0f);
    EXPECT_EQ(server.Hits(), 1);
    world.StepFrame(1.0f);
    ASSERT_TRUE(StepUntil(world, [&] { return server.Hits() == 2; }));
}

TEST(InternetTimeTest, EveryResumeFetchesOnceButNotBeforeTheFirstFetchEnded) {
    kiln::test::World world;
    TimeServer server;
    server.Stall();
    AddInternetTime(world, server, {});
    // The server has counted the request but holds its answer, so the first fetch is surely in
    // flight when the pause and resume come.
    ASSERT_TRUE(StepUntil(world, [&] { return server.Hits() == 1; }));
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyPause(false);   // still fetching: no second fetch
    server.Release();
    ASSERT_TRUE(StepUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    // Two simulated seconds in which a fetch wrongly queued by the early resume would reach the
    // server.
    StepFrames(world, 20, 0.1f);
    EXPECT_EQ(server.Hits(), 1);

    // The loop variable is also the expected total: the first fetch was request 1, so these
    // resumes bring requests 2 and 3. Each round waits for the request to be counted, not for its
    // answer.
    for (int resume = 2; resume <= 3; ++resume) {
        kiln::Application::NotifyPause(true);
        kiln::Application::NotifyPause(false);
        ASSERT_TRUE(StepUntil(world, [&] { return server.Hits() == resume; }));
    }
    StepFrames(world, 20, 0.1f);
    EXPECT_EQ(server.Hits(), 3);
}

TEST(InternetTimeTest, DeviceTimeSettingAnswersTheDeviceClockBeforeAndAfterFetches) {
    kiln::test::World world;
    TimeServer server;   // its date is eleven months ahead of the world's clock
    AddInternetTime(world, server, {EInitializeType::AWAKE, 0.0f, 0.0f, true});
    // True before any frame has run, so with this setting it does not depend on an answer from the
    // server.
    EXPECT_TRUE(InternetTime::_pHasInternetTime());
    EXPECT_EQ(InternetTime::_pInternetNow(), InternetTime::_pDeviceNow());
    ASSERT_TRUE(StepUntil(world, [&] { return server.Hits() == 1; }));
    // The request was only counted so far. These frames let its answer arrive, to show that the
    // server's date does not replace the device clock.
    StepFrames(world, 10, 0.0f);
    EXPECT_EQ(InternetTime::_pFallbackNow(), InternetTime::_pDeviceNow());
    EXPECT_EQ(InternetTime::_pInternetNow(), InternetTime::_pDeviceNow());
}

TEST(InternetTimeTest, ManualNeverFetchesAndItsJobFinishesAtOnce) {
    kiln::test::World world;
    TimeServer server;
    InternetTime& time = AddInternetTime(world, server, {EInitializeType::MANUAL});
    InitialisationProxy& job = AddJob(world, time);
    // One step is enough because MANUAL leaves the job no fetch to wait for.
    world.Step(1);
    EXPECT_EQ(job._pInitialisationState(), InitialisationState::FINISHED);
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyPause(false);
    StepFrames(world, 20, 0.1f);
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    EXPECT_EQ(InternetTime::_pFallbackNow(), InternetTime::_pDeviceNow());
}

TEST(InternetTimeTest, JobTimesOutWhileTheFirstFetchGoesOnAndLaterStartsTimedFetches) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TimeServer server;
    server.Stall();
    InternetTime& time = AddInternetTime(world, server, {EInitializeType::INIT_FACADE, 5.0f, 1.5f});
    InitialisationProxy& job = AddJob(world, time);
    world.StepFrame(0.5f);   // the job starts in this frame
    // The first frame's 0.5 s does not count towards the timeout, as the job only starts in it. At
    // 1.4 s the job is still within its 1.5 s.
    world.StepFrame(1.4f);
    EXPECT_EQ(job._pInitialisationState(), InitialisationState::INITIALISING);
    world.StepFrame(0.2f);   // 1.6 s since the start
    EXPECT_EQ(job._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[InternetTime] Initialization timed out after 1.5 seconds"), 1);

    // The timeout ended only the job's wait, not the request. The held answer is still accepted,
    // and the period of 5 s then leads to the second request.
    server.Release();
    ASSERT_TRUE(StepUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    StepFrames(world, 5, 1.0f);
    ASSERT_TRUE(StepUntil(world, [&] { return server.Hits() == 2; }));
}

TEST(InternetTimeTest, WithoutALiveInstanceTheFallbackWarnsAndAnswersTheDeviceClock) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TimeServer server;
    InternetTime& time = AddInternetTime(world, server, {EInitializeType::MANUAL});
    // With a living instance that has no server time, the fallback answers the device clock
    // without this warning, so the count starts from zero.
    EXPECT_EQ(InternetTime::_pFallbackNow(), InternetTime::_pDeviceNow());
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "No InternetTime instance"), 0);

    // `time` dangles from here on; what follows uses static members only.
    kiln::DestroyImmediate(&time.gameObject());
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    EXPECT_EQ(InternetTime::_pFallbackNow(), InternetTime::_pDeviceNow());
    EXPECT_EQ(InternetTime::_pFallbackToday(), InternetTime::_pDeviceToday());
    // One warning for each of the two fallback reads, _pFallbackNow and _pFallbackToday.
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[InternetTime] No InternetTime instance"), 2);
}

TEST(InternetTimeTest, BootSceneRunsItAsAJobBesideTheSessionAndTheBootParameters) {
    // Declared before the World, so it is destroyed after it and outlives the component that sends
    // requests to it.
    TimeServer server;
    kiln::test::TempContent content;
    // The raw string is closed and reopened around server.Url(), because the server's address is
    // known only at run time. Object 3 is a child of the facade and points to component 2 by id,
    // which makes InternetTime one of the facade's jobs.
    content.WriteScene("Boot", R"({"objects": [
        {"id": 1, "name": "InitialisationFacade", "components": [{"type": "InitialisationFacade"}]},
        {"id": 2, "name": "InternetTime", "components": [{"type": "PelkoEngine.InternetTime", "fields": {
            "_initType": "INIT_FACADE", "_serverTimeSyncPeriodSecs": 300, "_initWaitTimeout": 10,
            "_timeServerUrl": ")" + server.Url() + R"("}}]},
        {"id": 3, "name": "InternetTimeJob", "parent": 1, "components": [{"type": "InitialisationProxy",
            "fields": {"_targetScript": {"ref": 2, "component": "PelkoEngine.InternetTime"}}}]},
        {"id": 4, "name": "SessionFacade", "components": [{"type": "PelkoEngine.SessionFacade",
            "fields": {"_appClosedLengthMaxSecs": 600}}]},
        {"id": 5, "name": "WebGLBootParams", "components": [{"type": "WebGLBootParams"}]}]})");
    // Scene and settings have to be on disk before SceneManager::Initialise and LoadScene look for
    // them.
    content.WriteSettings({"Boot"});
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::SceneManager::Initialise();
    ASSERT_TRUE(kiln::SceneManager::LoadScene("Boot"));
    auto* time = kiln::GameObject::Find("InternetTime")->GetComponent<InternetTime>();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->_serverTimeSyncPeriodSecs, 300.0f);

    // The instance may still be null in early frames, so it is checked before it is asked whether
    // it has finished.
    ASSERT_TRUE(StepUntil(world, [] {
        InitialisationFacade* facade = InitialisationFacade::_pInstance();
        return facade && facade->_pHasFinished();
    }));
    EXPECT_TRUE(InternetTime::_pHasInternetTime());
    // Only the date is compared, so the result does not depend on how much time passed during the
    // boot.
    EXPECT_EQ(floor<days>(InternetTime::_pFallbackNow()), Local(2026, 12, 17, 0, 0, 0));
    EXPECT_TRUE(PelkoEngine::SessionFacade::_pHasAlreadyBegunNewSession());
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << log.Dump();
}

// Nothing reaches outside the machine unless a server is configured: the
// default asks nothing and its job still finishes; the program's override
// (its --time-server option) replaces the scene's server.
TEST(InternetTimeTest, WithoutAConfiguredServerNothingIsAskedAndTheOverrideIsUsedWhenGiven) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TimeServer server;
    kiln::GameObject& go = world.CreateObject("InternetTime");
    go.SetActive(false);
    auto* time = go.AddComponent<InternetTime>();
    EXPECT_EQ(time->_timeServerUrl, "");
    time->_initType = EInitializeType::INIT_FACADE;
    go.SetActive(true);
    InitialisationProxy& job = AddJob(world, *time);
    ASSERT_TRUE(StepUntil(world, [&] { return job._pInitialisationState() == InitialisationState::FINISHED; }));
    EXPECT_EQ(log.Count(kiln::LogType::Log, "[InternetTime] GetInternetTime: No time server configured; using the device clock"), 1);
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    // The server's hit count could not reveal a request sent to some other host, so the pump
    // itself is asked whether anything is in flight.
    EXPECT_EQ(kiln::detail::WebRequestPump::Get().inFlightCount(), 0u);

    // A static call that affects a component already awake: ServerUrl() gives the override at
    // once, with no need to recreate the object.
    InternetTime::OverrideServerUrl(server.Url());
    EXPECT_EQ(time->ServerUrl(), server.Url());
    // The job has finished, so no first fetch is in flight and this resume is free to start one.
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyPause(false);   // a resume fetches again, now from the override
    ASSERT_TRUE(StepUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    EXPECT_EQ(server.Hits(), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << log.Dump();
}

TEST(InternetTimeTest, TheShippedBootSceneNamesNoOutsideHost) {
    std::ifstream in(kiln::Application::DefaultContentDirectory() + "/Scenes/Boot.scene.json", std::ios::binary);
    // Without this check a missing file would give an empty text, and the loop below would pass
    // without having looked at anything.
    ASSERT_TRUE(in);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* scheme : {"http://", "https://"})
        for (std::size_t at = text.find(scheme); at != std::string::npos; at = text.find(scheme, at + 1)) {
            const std::string host = text.substr(at + std::string(scheme).size(), 9);
            EXPECT_TRUE(host.rfind("127.0.0.1", 0) == 0 || host.rfind("localhost", 0) == 0) << text.substr(at, 40);
        }
}

}  // namespace

namespace {

TEST(InternetTimeTest, AServerThatStaysDownWarnsOncePerStreakAndIsRetriedLessAndLessOften) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TimeServer server;
    server.Answer(500, std::nullopt);
    InternetTime& time = AddInternetTime(world, server, {EInitializeType::START, 300.0f});
    // Each fetch waits 5 s, then 10, 20, 40 ... after a failure, never longer than the period.
    std::vector<int> hitsAt;
    // One simulated second per pass, so the index stored in hitsAt is the second in which a
    // request was noticed, and the gaps below are in seconds.
    for (int second = 0; second < 700; ++second) {
        StepFrames(world, 1, 1.0f);
        if (hitsAt.size() < static_cast<std::size_t>(server.Hits())) hitsAt.push_back(second);
    }
    // Without latency the delays 5, 10, 20, 40, 80, 160 and 300 put the requests at about 0, 5,
    // 15, 35, 75, 155, 315 and 615 s. That makes eight within the 700 s, and the last delay is the
    // one cut to the period.
    ASSERT_GE(hitsAt.size(), 8u);
    std::vector<int> gaps;
    for (std::size_t i = 1; i < hitsAt.size(); ++i) gaps.push_back(hitsAt[i] - hitsAt[i - 1]);
    // Gaps count whole one-second frames, the fetch's own frames included:
    // the loopback server answers on its own thread, so a request and its
    // answer may each take a few frames more on a busy machine.
    constexpr int kLatencyFrames = 6;
    // Each gap may fall short of the one before it only by the latency allowance, so the delays
    // must grow or stay level.
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_GE(gaps[i] + kLatencyFrames, gaps[i - 1]) << i;
    EXPECT_GE(gaps.front(), 5);
    EXPECT_LE(gaps.front(), 5 + kLatencyFrames);
    EXPECT_GE(gaps[2], 20) << "the delay doubles";
    EXPECT_GE(gaps.back(), 150);
    EXPECT_LE(gaps.back(), 310);
    // Eight or more failures but a single warning, since they form one unbroken streak.
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[InternetTime] GetInternetTime"), 1) << log.Dump();
    EXPECT_EQ(time._pFailureStreak(), static_cast<int>(hitsAt.size()));

    // It comes back: one message, and the next failure starts a new streak with its own warning.
    server.Answer(200, std::string(kServerDate));
    // The retry may be due as much as a full period of 300 s later, so this uses one-second
    // frames; 400 of them cover that wait.
    ASSERT_TRUE(StepUntil(world, [] { return InternetTime::_pHasInternetTime(); }, 1.0f, 400));
    EXPECT_EQ(log.Count(kiln::LogType::Log, "the time server answered again after"), 1);
    EXPECT_EQ(time._pFailureStreak(), 0);
    server.Answer(500, std::nullopt);
    // After a success the normal period of 300 s applies again, and ten more seconds leave room
    // for the failing answer. A quick retry may also fall within them, but it belongs to the same
    // streak and adds no further warning.
    StepFrames(world, 310, 1.0f);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[InternetTime] GetInternetTime"), 2);
}

}  // namespace
