/*
 * Drives the simulated ad SDK frame by frame and checks which events it raises, in which order and
 * on which frame. Calls only queue work; the answers arrive as events while the world steps, so
 * tests call, step, then compare a recorded log. The fixture starts from a finished SDK start-up,
 * while tests of start-up and of scripted behaviour build their own worlds. Scripts set per ad
 * unit decide fills, delays, errors and rewards, and have to be in place before the call they
 * should affect.
 */
#include "engine/core/Behaviour.h"
#include "engine/platform/ads/AdMediation.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ads = kiln::platform::AdMediation;
using kiln::LogType;

// Every event as "frame event unit [detail]", in the order raised.
class EventLog {
public:
    // Only events raised after construction are recorded, so where a log is created decides where
    // its record begins.
    EventLog() {
        // Start-up has no ad unit; its detail is the country code on success and \"failed\"
        // otherwise.
        Listen(Ads::sdkInitialised(), [this](const Ads::SdkConfiguration& c) {
            Add("initialised", "", c.isSuccessfullyInitialised ? c.countryCode : "failed");
        });
        ListenFullScreen(Ads::interstitialEvents(), "i.");
        ListenFullScreen(Ads::rewardedEvents(), "r.");
        // Adds a line such as \"12 r.reward reward gems 5\" but stores no ad info.
        Listen(Ads::rewardedEvents().receivedReward, [this](const std::string& unit, const Ads::AdReward& r, const Ads::AdInfo&) {
            Add("r.reward", unit, r.label + " " + std::to_string(r.amount));
        });
        auto& banner = Ads::bannerEvents();
        Listen(banner.loaded, Info("b.loaded"));
        Listen(banner.loadFailed, Failed("b.loadFailed"));
        Listen(banner.clicked, Info("b.clicked"));
        Listen(banner.revenuePaid, Info("b.revenue"));
    }

    std::vector<std::string> lines;
    // An index here matches the same index in lines only while each recorded event stored an info.
    // Start-up, load failures and rewards add a line alone.
    std::vector<Ads::AdInfo> infos;  // of every event that carries one

    void Clear() {
        lines.clear();
        infos.clear();
    }

private:
    // Keeps the returned subscription for as long as the log lives. The handlers capture this, so
    // a log must stay where it was built and not be copied or moved.
    template <class Event, class Fn>
    void Listen(Event& event, Fn fn) {
        _subs.push_back(event.Subscribe(fn));
    }

    // Interstitial and rewarded events share these members, so one template serves both, and the
    // prefix tells their lines apart. The reward event is left to the constructor.
    template <class Events>
    void ListenFullScreen(Events& ev, const std::string& p) {
        Listen(ev.loaded, Info(p + "loaded"));
        Listen(ev.loadFailed, Failed(p + "loadFailed"));
        Listen(ev.displayed, Info(p + "displayed"));
        // This event carries both an error and an ad info, which fits neither helper below.
        Listen(ev.displayFailed, [this, p](const std::string& unit, const Ads::AdErrorInfo& e, const Ads::AdInfo& info) {
            infos.push_back(info);
            Add(p + "displayFailed", unit, std::to_string(static_cast<int>(e.code)));
        });
        Listen(ev.clicked, Info(p + "clicked"));
        Listen(ev.hidden, Info(p + "hidden"));
        Listen(ev.revenuePaid, Info(p + "revenue"));
    }

    // Returns a handler that notes the info and a line without detail. The name is captured by
    // value because the handler outlives this call.
    std::function<void(const std::string&, const Ads::AdInfo&)> Info(std::string name) {
        return [this, name](const std::string& unit, const Ads::AdInfo& info) {
            infos.push_back(info);
            Add(name, unit, "");
        };
    }
    // Writes the error as its number, so codes without a name can be recorded too.
    std::function<void(const std::string&, const Ads::AdErrorInfo&)> Failed(std::string name) {
        return [this, name](const std::string& unit, const Ads::AdErrorInfo& e) {
            Add(name, unit, std::to_string(static_cast<int>(e.code)));
        };
    }
    // Empty parts are left out together with their space, giving \"12 i.loaded inter\" or \"3
    // initialised DE\". The frame is read when the event arrives, not when the call was made.
    void Add(const std::string& name, const std::string& unit, const std::string& detail) {
        std::string line = std::to_string(kiln::Time::frameCount()) + " " + name;
        if (!unit.empty()) line += " " + unit;
        if (!detail.empty()) line += " " + detail;
        lines.push_back(line);
    }

    // Declared last and therefore destroyed first, so the handlers are dropped before the vectors
    // they write to.
    std::vector<kiln::Subscription> _subs;
};

// A world whose SDK has finished start-up, with every event recorded from then on.
class AdMediationTest : public ::testing::Test {
protected:
    // The log is already listening when this body runs, so it records the start-up event too;
    // Clear removes that line. One step is enough for the default start-up to finish.
    AdMediationTest() {
        Ads::SetSdkKey("key");
        Ads::Initialise();
        world.Step(1);
        events.Clear();
    }

    std::int64_t frame() const { return kiln::Time::frameCount(); }
    // Builds an expected line in the log's format for a given frame.
    std::string At(std::int64_t frameNumber, const std::string& text) const { return std::to_string(frameNumber) + " " + text; }

    // Declared before the log, so that the log subscribes inside this world and lets go before the
    // world ends. A new world starts with empty listener lists.
    kiln::test::World world;
    EventLog events;
};

TEST_F(AdMediationTest, FilledInterstitialLoadsShowsAndHidesOnLaterFrames) {
    Ads::SetShowDuration(0.5f);
    Ads::LoadInterstitial("inter");
    EXPECT_TRUE(events.lines.empty()) << "nothing is raised inside the call";
    EXPECT_FALSE(Ads::IsInterstitialReady("inter"));
    // Worked out before stepping, since frame() moves with the step: the answer is due on the next
    // frame.
    const std::int64_t loadFrame = frame() + 1;
    world.Step(1);
    EXPECT_TRUE(Ads::IsInterstitialReady("inter"));

    Ads::ShowInterstitial("inter", "Results");
    EXPECT_FALSE(Ads::IsInterstitialReady("inter")) << "a shown ad is used up";
    EXPECT_TRUE(Ads::IsFullScreenAdShowing());
    const std::int64_t shownFrame = frame() + 1;
    // The ad appears one 0.02 s step after the call, so the display time is counted from there and
    // not from the call.
    const float shownAt = kiln::Time::realtimeSinceStartup() + 0.02f;
    ASSERT_TRUE(world.StepUntil([&] { return !Ads::IsFullScreenAdShowing(); }));
    // The margin of 1e-4 absorbs float rounding in the summed frame times.
    EXPECT_GE(kiln::Time::realtimeSinceStartup() - shownAt, 0.5f - 1e-4f);

    ASSERT_EQ(events.lines.size(), 4u);
    EXPECT_EQ(events.lines[0], At(loadFrame, "i.loaded inter"));
    EXPECT_EQ(events.lines[1], At(shownFrame, "i.displayed inter"));
    EXPECT_EQ(events.lines[2], At(shownFrame, "i.revenue inter"));
    EXPECT_EQ(events.lines[3], At(frame(), "i.hidden inter"));
    // All four events stored an info, so the indexes match the lines: 1 is displayed and 2 is
    // revenue.
    EXPECT_EQ(events.infos[1].placement, "Results");
    EXPECT_EQ(events.infos[1].format, Ads::AdFormat::Interstitial);
    EXPECT_DOUBLE_EQ(events.infos[2].revenue, 0.01);
}

TEST(AdMediationScriptTest, LoadAnswersAfterItsScriptedDelay) {
    struct Case {
        int frames;
        float seconds;
        int expectFrames;  // frames after the call until loaded
    };
    // Both delays must have passed, so the longer one decides. At 0.02 s a frame, 0.15 s needs
    // eight frames, as seven give only 0.14. In the last case 0.05 s is over after three frames,
    // but the ten frames still hold. A delay of 0 frames answers on the next frame, never inside
    // the call.
    const Case cases[] = {{1, 0.0f, 1}, {0, 0.0f, 1}, {4, 0.0f, 4}, {1, 0.15f, 8}, {10, 0.05f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("frames " + std::to_string(c.frames) + ", seconds " + std::to_string(c.seconds));
        kiln::test::World fresh;
        Ads::SetSdkKey("key");
        Ads::Initialise();
        fresh.Step(1);
        Ads::AdUnitScript script;
        script.loadDelayFrames = c.frames;
        script.loadDelaySeconds = c.seconds;
        Ads::SetAdUnitScript("slow", script);
        Ads::LoadRewardedAd("slow");
        Ads::LoadRewardedAd("slow");  // while under way: still one answer
        int loadedCount = 0;
        // Subscribing after the two calls loses nothing, because an answer comes only with a step.
        auto sub = Ads::rewardedEvents().loaded.Subscribe([&](const std::string&, const Ads::AdInfo&) { ++loadedCount; });
        // Stops one frame short, so the pair of checks fixes the exact frame and not just an upper
        // bound.
        fresh.Step(c.expectFrames - 1);
        EXPECT_EQ(loadedCount, 0);
        fresh.Step(1);
        EXPECT_EQ(loadedCount, 1);
        EXPECT_TRUE(Ads::IsRewardedAdReady("slow"));
        // Gives a second answer, from the repeated load call, time to show up if there were one.
        fresh.Step(20);
        EXPECT_EQ(loadedCount, 1);
    }
}

TEST_F(AdMediationTest, FailedLoadReportsItsCodeAndLeavesTheUnitEmpty) {
    Ads::AdUnitScript empty;
    empty.fills = false;
    empty.loadError = Ads::AdErrorCode::Timeout;
    Ads::SetAdUnitScript("inter", empty);
    // Copies the script above, so this unit does not fill either and differs only in its code.
    Ads::AdUnitScript odd = empty;
    odd.loadError = static_cast<Ads::AdErrorCode>(-1234);  // codes outside the named ones pass through
    Ads::SetAdUnitScript("reward", odd);

    Ads::LoadInterstitial("inter");
    Ads::LoadRewardedAd("reward");
    world.Step(1);
    // Both failures arrive in the same frame, in the order of the load calls. Timeout appears as
    // its number, 3.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{At(frame(), "i.loadFailed inter 3"), At(frame(), "r.loadFailed reward -1234")}));
    EXPECT_FALSE(Ads::IsInterstitialReady("inter"));
    EXPECT_FALSE(Ads::IsRewardedAdReady("reward"));

    // A default script fills, which replaces the failing one for this unit.
    Ads::SetAdUnitScript("inter", Ads::AdUnitScript{});
    Ads::LoadInterstitial("inter");
    world.Step(1);
    EXPECT_TRUE(Ads::IsInterstitialReady("inter")) << "a retry after a failure loads normally";
}

TEST(AdMediationScriptTest, RewardedAdReportsItsRewardAsScripted) {
    // One reward script and the events it must produce once the ad has been displayed and paid
    // for.
    struct Case {
        const char* name;
        bool grants;
        bool afterHidden;
        bool closeEarly;
        std::vector<std::string> tail;  // events after displayed and revenue
    };
    // Closing early withholds the reward even though the script grants one, so that case expects
    // the same tail as \"no reward\".
    const Case cases[] = {
        {"reward then hidden", true, false, false, {"r.reward reward gems 5", "r.hidden reward"}},
        {"hidden then reward", true, true, false, {"r.hidden reward", "r.reward reward gems 5"}},
        {"no reward", false, false, false, {"r.hidden reward"}},
        {"closed early", true, false, true, {"r.hidden reward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World fresh;
        Ads::SetSdkKey("key");
        Ads::Initialise();
        Ads::SetShowDuration(0.1f);
        Ads::AdUnitScript script;
        script.grantsReward = c.grants;
        script.rewardAfterHidden = c.afterHidden;
        script.rewardLabel = "gems";
        script.rewardAmount = 5;
        Ads::SetAdUnitScript("reward", script);
        // Completes the start-up; the load below needs an initialised SDK.
        fresh.Step(1);
        Ads::LoadRewardedAd("reward");
        fresh.Step(1);
        // Created after the load has been answered, so the record starts with the show.
        EventLog log;
        Ads::ShowRewardedAd("reward");
        // Brings the ad onto the screen, which has to happen before CloseAd can succeed.
        fresh.Step(1);
        if (c.closeEarly) {
            EXPECT_TRUE(Ads::CloseAd("reward"));
        }
        // Twenty steps of 0.02 s make 0.4 s, enough for the 0.1 s show and for a reward one frame
        // after it.
        fresh.Step(20);

        std::vector<std::string> names;
        std::int64_t hiddenFrame = 0, rewardFrame = 0;
        for (const std::string& line : log.lines) {
            // The first space ends the frame number. Names are compared without it, and the frame
            // is kept apart for the timing checks.
            const std::size_t space = line.find(' ');
            names.push_back(line.substr(space + 1));
            const std::int64_t at = std::stoll(line.substr(0, space));
            if (line.find("r.hidden") != std::string::npos) hiddenFrame = at;
            if (line.find("r.reward") != std::string::npos) rewardFrame = at;
        }
        std::vector<std::string> expected = {"r.displayed reward", "r.revenue reward"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(names, expected);
        if (c.afterHidden) {
            EXPECT_EQ(rewardFrame, hiddenFrame + 1) << "a late reward comes on a later frame";
        }
        // Frames count from 0 in a new world: start-up ends on 1, the load on 2, and the ad
        // appears on 3. Waiting out 0.1 s would take about five more frames, so a close before
        // frame 5 must come from CloseAd.
        if (c.closeEarly) {
            EXPECT_LT(hiddenFrame, 5) << "closing does not wait for the duration";
        }
    }
}

TEST(AdMediationScriptTest, ShowThatCannotBeServedReportsTheDisplayFailure) {
    // The set-up that makes a show impossible, and the code that must be reported for it.
    struct Case {
        const char* name;
        bool load;
        bool otherShowing;
        bool displayError;
        Ads::AdErrorCode code;
    };
    const Case cases[] = {
        {"nothing loaded", false, false, false, Ads::AdErrorCode::NotReady},
        {"another ad on screen", true, true, false, Ads::AdErrorCode::AlreadyShowing},
        {"loaded but fails to display", true, false, true, Ads::AdErrorCode::DisplayError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World fresh;
        kiln::test::LogCapture logs;
        Ads::SetSdkKey("key");
        Ads::Initialise();
        Ads::AdUnitScript script;
        // Otherwise the script's own default stands, with which a loaded ad displays normally.
        if (c.displayError) script.displayError = Ads::AdErrorCode::DisplayError;
        Ads::SetAdUnitScript("inter", script);
        fresh.Step(1);
        if (c.load) Ads::LoadInterstitial("inter");
        if (c.otherShowing) Ads::LoadRewardedAd("reward");
        fresh.Step(1);
        // The rewarded ad is shown in the same frame, just before the interstitial. It holds the
        // screen from the call on, though its displayed event is still to come.
        if (c.otherShowing) Ads::ShowRewardedAd("reward");

        EventLog log;
        Ads::ShowInterstitial("inter", "P");
        EXPECT_TRUE(log.lines.empty());
        fresh.Step(1);
        ASSERT_FALSE(log.lines.empty());
        const std::string expected = "i.displayFailed inter " + std::to_string(static_cast<int>(c.code));
        // Only the first line is compared, since the rewarded ad may add events of its own in the
        // same frame.
        EXPECT_EQ(log.lines[0].substr(log.lines[0].find(' ') + 1), expected);
        // The placement passed to the show call is reported even though the ad never appeared.
        EXPECT_EQ(log.infos[0].placement, "P");
        for (const std::string& line : log.lines) EXPECT_EQ(line.find("i.displayed"), std::string::npos);
        // A refused show must neither take the screen nor take it from the ad already there.
        EXPECT_EQ(Ads::IsFullScreenAdShowing(), c.otherShowing);
        logs.Count(LogType::Warning);
    }
}

TEST(AdMediationStartUpTest, UninitialisedSdkRefusesEveryAdAndReportsIt) {
    kiln::test::World world;
    kiln::test::LogCapture logs;
    EventLog events;
    Ads::LoadInterstitial("inter");
    Ads::ShowRewardedAd("reward");
    Ads::CreateBanner("banner", Ads::BannerPosition::BottomCenter);
    EXPECT_FALSE(Ads::IsInterstitialReady("inter"));
    // The load, the show and the banner creation are each refused with one error; the readiness
    // query adds none.
    EXPECT_EQ(logs.Count(LogType::Error, "not initialised"), 3);
    EXPECT_TRUE(events.lines.empty());
    world.Step(1);
    // A refused call still answers through its usual failure event, one frame later and in call
    // order, so callers waiting for an answer are not left hanging. Code 6 stands in each line
    // because the reason is the same.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"1 i.loadFailed inter 6", "1 r.displayFailed reward 6", "1 b.loadFailed banner 6"}));
    EXPECT_FALSE(Ads::FindBanner("banner"));

    // Start-up without a key also answers on the next frame, as a failed initialisation, and the
    // SDK stays uninitialised.
    Ads::Initialise();  // no key yet
    EXPECT_EQ(logs.Count(LogType::Error, "no SDK key"), 1);
    world.Step(1);
    EXPECT_EQ(events.lines.back(), "2 initialised failed");
    EXPECT_FALSE(Ads::IsInitialised());
}

TEST(AdMediationStartUpTest, InitialisationFollowsItsScript) {
    {
        kiln::test::World world;
        EventLog events;
        Ads::InitialiseScript script;
        // Called on frame 0, start-up must answer on frame 3: two steps are not enough and the
        // third one is. The second Initialise call neither restarts the delay nor adds an event.
        script.delayFrames = 3;
        script.countryCode = "DE";
        script.isConsentRegion = true;
        Ads::SetInitialiseScript(script);
        Ads::SetSdkKey("key");
        Ads::Initialise();
        Ads::Initialise();  // under way: still one answer
        world.Step(2);
        EXPECT_FALSE(Ads::IsInitialised());
        world.Step(1);
        EXPECT_TRUE(Ads::IsInitialised());
        EXPECT_EQ(events.lines, std::vector<std::string>{"3 initialised DE"});
        EXPECT_TRUE(Ads::configuration().isConsentRegion);
        // Once start-up is done, a further call repeats the event with the same configuration on
        // the next frame.
        Ads::Initialise();  // done: reported again for late listeners
        world.Step(1);
        EXPECT_EQ(events.lines.back(), "4 initialised DE");
    }
    {
        kiln::test::World world;
        EventLog events;
        Ads::InitialiseScript stuck;
        // Models a start-up that never answers: 200 steps pass without success, failure or any
        // event.
        stuck.completes = false;
        Ads::SetInitialiseScript(stuck);
        Ads::SetSdkKey("key");
        Ads::Initialise();
        world.Step(200);
        EXPECT_FALSE(Ads::IsInitialised());
        EXPECT_TRUE(events.lines.empty());
    }
}

TEST_F(AdMediationTest, BannerLoadsHiddenThenShowsHidesAndReportsOnce) {
    Ads::CreateBanner("banner", Ads::BannerPosition::TopRight);
    // Colour and placement can be set before the banner has loaded and must still hold afterwards.
    Ads::SetBannerBackgroundColour("banner", kiln::Color(1.0f, 0.5f, 0.0f, 1.0f));
    Ads::SetBannerPlacement("banner", "Menu");
    world.Step(1);
    EXPECT_EQ(events.lines, std::vector<std::string>{At(frame(), "b.loaded banner")});
    EXPECT_FALSE(Ads::IsBannerShowing("banner")) << "a banner is created hidden";
    // A loaded banner that is hidden cannot be tapped, so the click is refused and raises nothing.
    EXPECT_FALSE(Ads::ClickBanner("banner"));
    const auto state = Ads::FindBanner("banner");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->position, Ads::BannerPosition::TopRight);
    EXPECT_EQ(state->backgroundColour, kiln::Color(1.0f, 0.5f, 0.0f, 1.0f));

    Ads::ShowBanner("banner");
    // Showing takes effect inside the call because the ad is already loaded; only the events wait
    // for a frame.
    EXPECT_TRUE(Ads::IsBannerShowing("banner"));
    EXPECT_TRUE(Ads::ClickBanner("banner"));
    events.Clear();
    world.Step(1);
    // The click was queued before the frame in which the first view is paid, so it comes first.
    EXPECT_EQ(events.lines, (std::vector<std::string>{At(frame(), "b.clicked banner"), At(frame(), "b.revenue banner")}));
    EXPECT_EQ(events.infos[0].placement, "Menu");

    // Hiding keeps the loaded ad, so the banner can be shown again without a new load and without
    // being paid again.
    Ads::HideBanner("banner");
    EXPECT_FALSE(Ads::IsBannerShowing("banner"));
    Ads::ShowBanner("banner");
    events.Clear();
    world.Step(5);
    EXPECT_TRUE(events.lines.empty()) << "revenue is paid once per loaded ad, not per show";

    Ads::DestroyBanner("banner");
    // Destroying forgets the unit altogether, which is why the ShowBanner below is refused with an
    // error instead of bringing the banner back.
    EXPECT_FALSE(Ads::FindBanner("banner"));
    kiln::test::LogCapture logs;
    Ads::ShowBanner("banner");
    EXPECT_EQ(logs.Count(LogType::Error, "call CreateBanner first"), 1);
}

TEST_F(AdMediationTest, BannerWhoseLoadFailedLoadsAgainWhenShown) {
    Ads::AdUnitScript empty;
    empty.fills = false;
    Ads::SetAdUnitScript("banner", empty);
    Ads::CreateBanner("banner", Ads::BannerPosition::BottomCenter);
    world.Step(1);
    // Code 1 is what a script that does not fill reports when it names no error of its own.
    EXPECT_EQ(events.lines, std::vector<std::string>{At(frame(), "b.loadFailed banner 1")});

    // The unit can fill again, but nothing loads by itself: the ShowBanner below starts the new
    // attempt.
    Ads::SetAdUnitScript("banner", Ads::AdUnitScript{});
    Ads::ShowBanner("banner");
    EXPECT_FALSE(Ads::IsBannerShowing("banner")) << "visible, but nothing to see yet";
    world.Step(1);
    EXPECT_TRUE(Ads::IsBannerShowing("banner"));
    // The banner was made visible before it loaded, so its view is paid in the very frame in which
    // the ad arrives.
    EXPECT_EQ(events.lines.back(), At(frame(), "b.revenue banner"));
}

TEST_F(AdMediationTest, ClickOnAFullScreenAdArrivesWhileItIsOnScreen) {
    Ads::SetShowDuration(1.0f);
    Ads::LoadInterstitial("inter");
    world.Step(1);
    Ads::ShowInterstitial("inter");
    // The show call has claimed the screen, but the ad itself appears only with the next frame.
    EXPECT_FALSE(Ads::ClickAd("inter")) << "not on screen before displayed";
    world.Step(1);
    // Only the unit that is on screen takes a tap; another name is refused and must not reach this
    // ad.
    EXPECT_FALSE(Ads::ClickAd("other"));
    EXPECT_TRUE(Ads::ClickAd("inter"));
    events.Clear();
    world.Step(1);
    EXPECT_EQ(events.lines, std::vector<std::string>{At(frame(), "i.clicked inter")});
    EXPECT_TRUE(Ads::IsFullScreenAdShowing()) << "a tap does not close the ad";
}

TEST_F(AdMediationTest, HandlersMayCallBackInAndAThrowingOneDoesNotStopTheRest) {
    // With no duration the ad is displayed on one frame and hidden on the next, which keeps the
    // frame counting below short.
    Ads::SetShowDuration(0.0f);
    int loads = 0;
    auto reload = Ads::interstitialEvents().hidden.Subscribe([&](const std::string& unit, const Ads::AdInfo&) {
        Ads::LoadInterstitial(unit);  // the usual pattern: load the next one at once
    });
    auto count = Ads::interstitialEvents().loaded.Subscribe([&](const std::string&, const Ads::AdInfo&) { ++loads; });
    // Throws from inside the event that starts the show. The exception must be logged and the ad
    // must still run on to hidden, where the reload depends on it.
    auto thrower = Ads::interstitialEvents().displayed.Subscribe(
        [](const std::string&, const Ads::AdInfo&) { throw std::runtime_error("listener bug"); });
    kiln::test::LogCapture logs;

    Ads::LoadInterstitial("inter");
    world.Step(1);
    Ads::ShowInterstitial("inter");
    world.Step(1);  // displayed (throws), revenue
    world.Step(1);  // hidden, which loads again
    // The load requested by the hidden handler is not answered within the same frame, even though
    // events are being raised at that moment.
    EXPECT_EQ(loads, 1) << "the reload answers on a later frame";
    world.Step(1);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(Ads::IsInterstitialReady("inter"));
    EXPECT_EQ(logs.CountAny("listener bug"), 1);
    // Hidden came one frame before the current one, in which the reload was answered.
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), At(frame() - 1, "i.hidden inter")), events.lines.end());
}

// Writes the pause callbacks into a list shared with the ad handlers, so that their relative order
// can be seen. log has to be set before the first callback, as it is used without a null check.
class PauseProbe final : public kiln::Behaviour {
    KILN_COMPONENT(PauseProbe, kiln::Behaviour);

public:
    std::vector<std::string>* log = nullptr;

private:
    void OnApplicationPause(bool paused) override { log->push_back(paused ? "paused" : "resumed"); }
};

TEST_F(AdMediationTest, FullScreenAdCanPauseTheApplicationLikeAPhone) {
    auto& probe = *world.CreateObject("probe").AddComponent<PauseProbe>();
    std::vector<std::string> order;
    probe.log = &order;
    auto shown =
        Ads::rewardedEvents().displayed.Subscribe([&](const std::string&, const Ads::AdInfo&) { order.push_back("displayed"); });
    auto hidden =
        Ads::rewardedEvents().hidden.Subscribe([&](const std::string&, const Ads::AdInfo&) { order.push_back("hidden"); });
    // Switched on before the show, since the pause is tied to the ad appearing and the resume to
    // it going away.
    Ads::SetPausesApplicationWhileShowing(true);
    Ads::SetShowDuration(0.1f);
    Ads::LoadRewardedAd("reward");
    world.Step(1);
    Ads::ShowRewardedAd("reward");
    // Covers the 0.1 s show with room to spare: 20 steps make 0.4 s.
    world.Step(20);
    // The application resumes before hidden is raised, so a hidden handler already runs in a
    // resumed application.
    EXPECT_EQ(order, (std::vector<std::string>{"displayed", "paused", "resumed", "hidden"}));
}

TEST(AdMediationCallsTest, CallsAreLoggedWithTheirArgumentsAndEveryWorldStartsClean) {
    {
        kiln::test::World world;
        Ads::SetHasUserConsent(true);
        Ads::SetIsAgeRestrictedUser(false);
        Ads::SetSdkKey("key");
        Ads::Initialise();
        world.Step(1);
        Ads::CreateBanner("b", Ads::BannerPosition::BottomCenter);
        Ads::SetBannerBackgroundColour("b", kiln::Color::black());
        Ads::LoadRewardedAd("r");
        world.Step(1);
        Ads::ShowRewardedAd("r", "Shop");
        EXPECT_TRUE(Ads::HasUserConsent());
        // \"Has been set\" is kept apart from the value: here the answer false was given, which
        // differs from no answer at all.
        EXPECT_TRUE(Ads::IsAgeRestrictedUserSet());
        EXPECT_FALSE(Ads::IsAgeRestrictedUser());
        // Arguments are recorded as text: the banner position as its number, the colour with two
        // decimals per channel. Queries such as HasUserConsent leave no entry, and neither do
        // frame steps.
        const std::vector<Ads::Call> expected = {
            {"SetHasUserConsent", "", "true"}, {"SetIsAgeRestrictedUser", "", "false"},
            {"SetSdkKey", "", "key"},          {"Initialise", "", ""},
            {"CreateBanner", "b", "7"},        {"SetBannerBackgroundColour", "b", "0.00,0.00,0.00,1.00"},
            {"LoadRewardedAd", "r", ""},       {"ShowRewardedAd", "r", "Shop"},
        };
        EXPECT_EQ(Ads::calls(), expected);
        auto kept = Ads::rewardedEvents().hidden.Subscribe([](const std::string&, const Ads::AdInfo&) {});
        // Takes the first listener off again, so only the one added below is left.
        kept.Reset();
        // Nothing is kept here that could remove this listener, so only the change of world can
        // clear it; the IsEmpty check below relies on that.
        Ads::rewardedEvents().hidden.Add([](const std::string&, const Ads::AdInfo&) {});
    }
    // The first world ended with consent given, the SDK running and an ad claiming the screen, so
    // each check below has something that must have been reset.
    kiln::test::World world;
    EXPECT_TRUE(Ads::calls().empty());
    EXPECT_FALSE(Ads::IsInitialised());
    EXPECT_FALSE(Ads::IsUserConsentSet());
    EXPECT_FALSE(Ads::IsRewardedAdReady("r"));
    EXPECT_FALSE(Ads::IsFullScreenAdShowing());
    EXPECT_TRUE(Ads::rewardedEvents().hidden.IsEmpty());
    EXPECT_FLOAT_EQ(Ads::showDuration(), 3.0f);
}

}  // namespace
