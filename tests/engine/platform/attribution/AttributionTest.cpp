/*
 * Runs the attribution SDK through start, tracking, pause and scripted answers, and checks what
 * its callbacks receive. Start and TrackEvent only queue their answers; a later World step
 * delivers them, so a test must step before it looks for one. The Script calls decide which answer
 * comes and after what delay, and are made before the call they affect. All SDK state is static
 * and shared between tests, and a new World clears it, including answers still waiting.
 */
#include "engine/platform/attribution/Attribution.h"
#include "engine/platform/attribution/AttributionEvent.h"
#include "engine/platform/attribution/AttributionLifecycle.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::platform::Attribution;
using kiln::platform::AttributionConfig;
using kiln::platform::AttributionData;
using kiln::platform::AttributionEnvironment;
using kiln::platform::AttributionEvent;
using kiln::platform::AttributionEventResult;
using kiln::platform::AttributionLogLevel;

// Records every callback of the SDK.
struct Answers {
    std::vector<AttributionData> attributions;
    std::vector<AttributionEventResult> succeeded;
    std::vector<AttributionEventResult> failed;
    // Compared with the event token of each success; a match makes the listener throw.
    std::string throwOn;   // a success listener that breaks on this token

    // The callbacks capture this object's address, so it must stay where it is and stay alive for
    // as long as the World is stepped with this config started.
    AttributionConfig Config(bool sendInBackground = false) {
        AttributionConfig config("tok123", AttributionEnvironment::Sandbox, true);
        config.sendInBackground = sendInBackground;
        config.attributionChanged = [this](const AttributionData& data) { attributions.push_back(data); };
        config.eventSucceeded = [this](const AttributionEventResult& r) {
            // Stored before the throw, so an answer whose listener breaks is still counted.
            succeeded.push_back(r);
            if (r.eventToken == throwOn) throw std::runtime_error("listener broke");
        };
        config.eventFailed = [this](const AttributionEventResult& r) { failed.push_back(r); };
        return config;
    }
};

TEST(AttributionTest, StartAndTrackKeepTheConfigAndTheParametersInOrder) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AttributionConfig config("tok123", AttributionEnvironment::Production, true);
    config.logLevel = AttributionLogLevel::Info;
    config.sendInBackground = true;
    Attribution::Start(config);

    AttributionEvent event("LevelComplete");
    event.AddCallbackParameter("LevelNum", "4");
    event.AddCallbackParameter("Position", "2");
    event.AddCallbackParameter("DidQualify", "True");
    // The key is already in the list: its value changes from 2 to 3 and it stays second, ahead of
    // DidQualify.
    event.AddCallbackParameter("Position", "3");
    // An empty key is left out of the list and costs one warning; the event itself is still
    // tracked.
    event.AddCallbackParameter("", "lost");
    event.AddPartnerParameter("hat", "Crown");
    event.SetRevenue(0.99, "EUR");
    Attribution::TrackEvent(event);

    ASSERT_TRUE(Attribution::isStarted());
    const AttributionConfig* started = Attribution::startedConfig();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->appToken, "tok123");
    EXPECT_EQ(started->environment, AttributionEnvironment::Production);
    EXPECT_TRUE(started->allowSuppressLogLevel);
    EXPECT_TRUE(started->sendInBackground);

    // No step has run yet, so the event is recorded inside TrackEvent and not when its answer
    // arrives.
    ASSERT_EQ(Attribution::trackedEvents().size(), 1u);
    const AttributionEvent& tracked = Attribution::trackedEvents()[0];
    EXPECT_EQ(tracked.eventToken(), "LevelComplete");
    const AttributionEvent::Parameters expected{{"LevelNum", "4"}, {"Position", "3"}, {"DidQualify", "True"}};
    EXPECT_EQ(tracked.callbackParameters(), expected) << "a repeated key keeps its place";
    EXPECT_EQ(tracked.partnerParameters(), (AttributionEvent::Parameters{{"hat", "Crown"}}));
    ASSERT_TRUE(tracked.revenue().has_value());
    EXPECT_DOUBLE_EQ(tracked.revenue()->amount, 0.99);
    EXPECT_EQ(tracked.revenue()->currency, "EUR");
    EXPECT_EQ(log.Count(LogType::Warning, "empty key"), 1);
}

TEST(AttributionTest, TheAttributionArrivesOnALaterFrame) {
    kiln::test::World world;
    Answers answers;
    Attribution::Start(answers.Config());
    EXPECT_TRUE(answers.attributions.empty()) << "never inside Start";
    // Until the answer arrives there is no attribution and the device id is empty, so callers have
    // to cope with both.
    EXPECT_FALSE(Attribution::attribution().has_value());
    EXPECT_EQ(Attribution::adId(), "");

    world.Step(1);
    ASSERT_EQ(answers.attributions.size(), 1u);
    EXPECT_EQ(answers.attributions[0].trackerName, "Organic");
    EXPECT_EQ(answers.attributions[0].network, "Organic");
    EXPECT_EQ(Attribution::attribution(), answers.attributions[0]);
    const std::string adId = Attribution::adId();
    // The default id is 32 lowercase hex digits.
    EXPECT_EQ(adId.size(), 32u);
    EXPECT_EQ(adId.find_first_not_of("0123456789abcdef"), std::string::npos);

    world.Step(5);
    EXPECT_EQ(answers.attributions.size(), 1u) << "delivered once";

    // The same app token gives the same device id in every run.
    kiln::test::World next;
    Answers nextAnswers;
    // Building the second World cleared the first start, so this one is not refused as a repeat.
    // Both configs carry the same app token, which is what makes the ids equal.
    Attribution::Start(nextAnswers.Config());
    next.Step(1);
    EXPECT_EQ(Attribution::adId(), adId);
}

TEST(AttributionTest, ScriptedAttributionComesAfterItsDelayOrNever) {
    {
        kiln::test::World world;
        Answers answers;
        AttributionData data;
        data.trackerName = "Campaign A";
        data.network = "Network B";
        data.adId = "id-1";
        // Scripted before Start, since Start is what sets the answer on its way.
        Attribution::ScriptAttribution(data, 1.0f);
        Attribution::Start(answers.Config());
        // 45 steps of 0.02 s make 0.9 s, and the 10 below bring it to 1.1 s. Both sums stay well
        // clear of the 1 s delay, so rounding in the added floats cannot decide the result.
        world.Step(45, 0.02f);
        EXPECT_TRUE(answers.attributions.empty()) << "0.9 s of the 1 s delay";
        world.Step(10, 0.02f);
        ASSERT_EQ(answers.attributions.size(), 1u);
        EXPECT_EQ(answers.attributions[0], data);
        // The id inside the scripted data is used in place of the one derived from the app token.
        EXPECT_EQ(Attribution::adId(), "id-1");
    }
    kiln::test::World world;
    Answers answers;
    // An empty optional means that no answer comes at all, unlike a delay, which only postpones
    // it.
    Attribution::ScriptAttribution(std::nullopt);
    Attribution::Start(answers.Config());
    world.Step(200);
    EXPECT_TRUE(answers.attributions.empty());
    EXPECT_FALSE(Attribution::attribution().has_value());
}

TEST(AttributionTest, EventsAreAnsweredOnALaterFrameAsScripted) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Answers answers;
    // The failure is tied to this token, so LevelComplete, tracked in the same frame, still
    // succeeds.
    Attribution::ScriptEventFailure("LeveledUp", "server busy");
    Attribution::Start(answers.Config());
    // Lets the attribution arrive first, so that the device id is known when the event answers are
    // compared with it.
    world.Step(1);

    Attribution::TrackEvent(AttributionEvent("LevelComplete"));
    Attribution::TrackEvent(AttributionEvent("LeveledUp"));
    EXPECT_TRUE(answers.succeeded.empty() && answers.failed.empty()) << "never inside TrackEvent";
    world.Step(1);
    ASSERT_EQ(answers.succeeded.size(), 1u);
    EXPECT_EQ(answers.succeeded[0].eventToken, "LevelComplete");
    EXPECT_EQ(answers.succeeded[0].message, "Event tracked");
    EXPECT_EQ(answers.succeeded[0].adId, Attribution::adId());
    ASSERT_EQ(answers.failed.size(), 1u);
    EXPECT_EQ(answers.failed[0].eventToken, "LeveledUp");
    EXPECT_EQ(answers.failed[0].message, "server busy");
    EXPECT_EQ(log.Count(LogType::Warning, "Event failed: LeveledUp (server busy)"), 1);

    // A delay holds the answer back; a throwing listener is logged and the
    // next answer still arrives.
    Attribution::ScriptEventDelay(0.5f);
    answers.throwOn = "first";
    Attribution::TrackEvent(AttributionEvent("first"));
    Attribution::TrackEvent(AttributionEvent("second"));
    // 20 steps of 0.02 s are 0.4 s, short of the 0.5 s delay, so the count still shows only
    // LevelComplete. The 10 steps after it reach 0.6 s.
    world.Step(20, 0.02f);
    EXPECT_EQ(answers.succeeded.size(), 1u);
    world.Step(10, 0.02f);
    // LevelComplete, first and second: the answer whose listener threw was stored before it broke.
    ASSERT_EQ(answers.succeeded.size(), 3u);
    EXPECT_EQ(answers.succeeded[2].eventToken, "second");
    // The exception is caught during delivery and logged, so it does not escape from Step.
    EXPECT_EQ(log.Count(LogType::Exception, "listener broke"), 1);
}

TEST(AttributionTest, AnswersWaitForTheResumeUnlessSentInBackground) {
    const struct {
        bool sendInBackground;
        // Successes expected before the resume: none when answers are held back, one when they may
        // arrive in the background.
        size_t answersWhilePaused;
    } cases[] = {{false, 0u}, {true, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sendInBackground ? "send in background" : "hold in background");
        kiln::test::World world;
        Answers answers;
        // The test never calls the SDK's own pause functions. With this component in the scene,
        // the application's pause notice alone has to change isPaused.
        world.CreateObject("Attribution").AddComponent<kiln::platform::AttributionLifecycle>();
        Attribution::Start(answers.Config(c.sendInBackground));
        world.Step(1);

        kiln::Application::NotifyPause(true);
        EXPECT_TRUE(Attribution::isPaused());
        Attribution::TrackEvent(AttributionEvent("Paused"));
        // Frames go on while paused, so a missing answer is one held back by the SDK and not one
        // that had no frame to arrive on.
        world.Step(10);
        EXPECT_EQ(answers.succeeded.size(), c.answersWhilePaused);

        kiln::Application::NotifyPause(false);
        EXPECT_FALSE(Attribution::isPaused());
        world.Step(1);
        // One in both cases: a held answer is delivered after the resume, and one already
        // delivered is not sent again.
        EXPECT_EQ(answers.succeeded.size(), 1u);
    }
}

TEST(AttributionTest, BadCallsAreRefusedWithAMessage) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Dropped for good, not kept for a later Start: the tracked list is still empty at the end of
    // the test, after the SDK has started.
    Attribution::TrackEvent(AttributionEvent("early"));
    EXPECT_EQ(log.Count(LogType::Warning, "TrackEvent: the SDK is not started; event 'early' is dropped"), 1);

    // A refused Start leaves the SDK unstarted, so the next one with a real token is accepted.
    Attribution::Start(AttributionConfig("", AttributionEnvironment::Production));
    EXPECT_EQ(log.Count(LogType::Error, "Start: the app token is empty"), 1);
    EXPECT_FALSE(Attribution::isStarted());

    Attribution::Start(AttributionConfig("tok", AttributionEnvironment::Production));
    // The second Start changes nothing: the first config stays in force and only a warning is
    // logged.
    Attribution::Start(AttributionConfig("other", AttributionEnvironment::Sandbox));
    EXPECT_EQ(log.Count(LogType::Warning, "already started"), 1);
    EXPECT_EQ(Attribution::startedConfig()->appToken, "tok");

    Attribution::TrackEvent(AttributionEvent(""));
    EXPECT_EQ(log.Count(LogType::Error, "an event without a token is dropped"), 1);
    EXPECT_TRUE(Attribution::trackedEvents().empty());
}

TEST(AttributionTest, TheLogLevelFiltersTheSdkLines) {
    const struct {
        const char* name;
        AttributionLogLevel level;
        bool allowSuppress;
        // Expected counts of two lines: the informational one for a tracked event and the error
        // for an event without a token. Warn and Error drop the first and keep the second, while
        // Suppress drops both.
        int trackedLines;
        int errorLines;
    } cases[] = {
        {"info", AttributionLogLevel::Info, true, 1, 1},
        {"warn", AttributionLogLevel::Warn, true, 0, 1},
        {"suppress allowed", AttributionLogLevel::Suppress, true, 0, 0},
        {"error", AttributionLogLevel::Error, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        AttributionConfig config("tok", AttributionEnvironment::Sandbox, c.allowSuppress);
        config.logLevel = c.level;
        Attribution::Start(config);
        Attribution::TrackEvent(AttributionEvent("Shown"));
        // Tracked only to provoke an error line, so that each level is tried on both kinds of
        // message.
        Attribution::TrackEvent(AttributionEvent(""));
        // Gives the event's answer a frame to arrive before the lines are counted.
        world.Step(1);
        EXPECT_EQ(log.Count(LogType::Log, "[Attribution] Event tracked: Shown"), c.trackedLines);
        EXPECT_EQ(log.Count(LogType::Error, "[Attribution] TrackEvent: an event without a token"), c.errorLines);
    }
}

TEST(AttributionTest, EveryWorldStartsWithoutTheLastOnesSdk) {
    // Declared outside the inner scope because the callbacks hold a reference to it, and it must
    // still be valid if one of them runs in the second World.
    int lateAnswers = 0;
    {
        kiln::test::World world;
        AttributionConfig config("tok", AttributionEnvironment::Sandbox);
        config.attributionChanged = [&lateAnswers](const AttributionData&) { ++lateAnswers; };
        config.eventSucceeded = [&lateAnswers](const AttributionEventResult&) { ++lateAnswers; };
        Attribution::ScriptEventFailure("", "down");
        Attribution::Start(config);
        // No step follows in this scope, so the attribution and this event's answer are both still
        // waiting when the World ends.
        Attribution::TrackEvent(AttributionEvent("pending"));
        Attribution::OnPause();
    }
    kiln::test::World world;
    // Gives leftover answers three frames in which to show up; without the steps the zero below
    // would prove nothing.
    world.Step(3);
    EXPECT_EQ(lateAnswers, 0) << "answers of the last world are dropped";
    EXPECT_FALSE(Attribution::isStarted());
    EXPECT_FALSE(Attribution::isPaused());
    EXPECT_TRUE(Attribution::trackedEvents().empty());

    Answers answers;
    // Starting again shows that scripts are cleared as well as state: the event succeeds and the
    // default attribution arrives, both within one step.
    Attribution::Start(answers.Config());
    Attribution::TrackEvent(AttributionEvent("fresh"));
    world.Step(1);
    EXPECT_EQ(answers.succeeded.size(), 1u) << "the failure script is gone";
    EXPECT_EQ(answers.attributions.size(), 1u) << "the default attribution is back";
}

}  // namespace
