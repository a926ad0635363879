/*
 * Drives the session facade through pauses, focus changes, clock shifts and destruction, then
 * checks which transitions it raises and what it leaves in the player preferences. SessionWorld
 * supplies a world with an active time source, and SessionProbe records the events in the order
 * they arrive. A session is decided in the facade's first frame and again on a return from the
 * background, by comparing the time spent closed with a limit. The tests therefore put a facade in
 * the world, step one frame, let open time pass, close, shift the clock and reopen.
 */
#include "services/session/SessionFacade.h"

#include "services/ads/AdFacade.h"
#include "services/time/InternetTime.h"

#include "foundation/prefs/PlayerPrefsUtils.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "tests/services/ads/ScriptedAdSystem.h"

namespace {

using namespace std::chrono;
using PelkoEngine::DateTime;
using PelkoEngine::SessionFacade;

// Writes "B", "E" and "R" for each begin, end and resume, and the stored
// session length as the end handlers see it.
struct SessionProbe {
    std::string transitions;
    // No stored length is negative, so -1 means that no end handler ran.
    float lengthAtEnd = -1.0f;
    // The handlers capture `this`, so a probe has to stay where it was built. The string they
    // append to is declared before them and so outlives the subscriptions.
    kiln::Subscription begin = SessionFacade::_OnBeginSession->Subscribe([this] { transitions += "B"; });
    kiln::Subscription end = SessionFacade::_OnEndSession->Subscribe([this] {
        transitions += "E";
        lengthAtEnd = SessionFacade::_pEndSessionLength();
    });
    kiln::Subscription resume = SessionFacade::_OnResumeSession->Subscribe([this] { transitions += "R"; });
};

// A world with network time on the device clock (no server, no warnings).
struct SessionWorld {
    kiln::test::World world;
    SessionWorld() {
        kiln::GameObject& go = world.CreateObject("InternetTime");
        // The object is inactive while the component is added, so `_initType` is already MANUAL
        // when activation follows.
        go.SetActive(false);
        go.AddComponent<PelkoEngine::InternetTime>()->_initType = PelkoEngine::EInitializeType::MANUAL;
        go.SetActive(true);
    }
    SessionFacade& AddFacade(const char* name = "Session") {
        return *world.CreateObject(name).AddComponent<SessionFacade>();
    }
};

// The cast drops any fraction of a tick, so 600.001 can stay above 600 only while a tick is no
// coarser than a millisecond.
kiln::DeviceClock::Ticks Seconds(double seconds) {
    return duration_cast<kiln::DeviceClock::Ticks>(duration<double>(seconds));
}

// A missing key also reads as 0, so a test that expects 0 needs another sign that a close was
// handled.
float StoredLength() { return kiln::PlayerPrefs::GetFloat("SSF_SLN", 0.0f); }

DateTime StoredCloseTime() { return PelkoEngine::PlayerPrefsUtils::GetDateTime("SSF_ACT", PelkoEngine::DATETIME_MIN); }

TEST(SessionFacadeTest, FirstOpenEverBeginsASessionAndFinishesTheJob) {
    SessionWorld w;
    SessionProbe probe;
    SessionFacade& facade = w.AddFacade();
    EXPECT_EQ(SessionFacade::_pInstance(), &facade);
    // Adding the component sets the instance at once, but the session begins only with the first
    // frame.
    EXPECT_FALSE(SessionFacade::_pHasAlreadyBegunNewSession());
    w.world.Step(1);
    EXPECT_EQ(probe.transitions, "B");
    // The fallback of -1 differs from both values that the tests expect here, 0 and 1, so a
    // missing key fails the check.
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("SSF_INS", -1), 1);
    EXPECT_EQ(SessionFacade::_pEndSessionLength(), 0.0f);
    EXPECT_TRUE(SessionFacade::_pHasAlreadyBegunNewSession());
    EXPECT_FALSE(SessionFacade::_pHasAlreadyResumedOldSession());
    EXPECT_EQ(facade._pInitialisationState(), InitialisationState::FINISHED);
}

// The limit itself still resumes: 600.0 s closed gives "R" and 600.001 s gives "EB". A clock set
// back makes the closed time negative, which is not above the limit, so it resumes too. The limit
// is not set here, so these cases rest on the component's default.
TEST(SessionFacadeTest, CloseLongerThanTheLimitEndsAndBeginsElseResumes) {
    struct Case {
        const char* name;
        double closedSeconds;
        const char* transitions;   // after the first open's "B"
    };
    const Case cases[] = {
        {"exactly the limit resumes", 600.0, "R"},
        {"just past the limit starts anew", 600.001, "EB"},
        {"a clock set back resumes", -3600.0, "R"},
        {"a short close resumes", 5.0, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWorld w;
        SessionProbe probe;
        w.AddFacade();
        w.world.Step(1);
        w.world.StepFrame(4.0f);   // four seconds open
        kiln::Application::NotifyPause(true);
        // Shifting the clock runs no frame, so the whole absence falls between the two pause
        // notifications.
        kiln::DeviceClock::ShiftForTest(Seconds(c.closedSeconds));
        kiln::Application::NotifyPause(false);
        EXPECT_EQ(probe.transitions, std::string("B") + c.transitions);
        const bool isNew = std::string(c.transitions) == "EB";
        EXPECT_EQ(kiln::PlayerPrefs::GetInt("SSF_INS", -1), isNew ? 1 : 0);
        EXPECT_EQ(SessionFacade::_pHasAlreadyResumedOldSession(), !isNew);
        if (isNew) {
            // The end handlers run before the length is reset: the probe reads 4 s inside the
            // event, while the preference reads 0 once the new session has begun.
            EXPECT_NEAR(probe.lengthAtEnd, 4.0f, 1e-3f);   // the ended session's length
            EXPECT_EQ(SessionFacade::_pEndSessionLength(), 0.0f);
        } else {
            EXPECT_NEAR(SessionFacade::_pEndSessionLength(), 4.0f, 1e-3f);
        }
    }
}

// Open time adds up across closes: 3 s before the first close and 4 s after the return give 7 s,
// while the 2 s and 50 s spent in the background are left out.
TEST(SessionFacadeTest, PauseAndFocusPairsCountOnceAndBackgroundTimeIsNotAdded) {
    SessionWorld w;
    SessionProbe probe;
    w.AddFacade();
    w.world.Step(1);
    w.world.StepFrame(3.0f);
    kiln::Application::NotifyPause(true);
    // The stored close time reads back in whole seconds, so the expected value is floored to
    // match.
    const DateTime firstClose = floor<seconds>(kiln::DeviceClock::LocalNow());
    EXPECT_FALSE(SessionFacade::_pHasAlreadyBegunNewSession());   // closed, whatever "SSF_INS" holds
    w.world.StepFrame(2.0f);
    // The app is already closed here. If the focus loss counted as a second close, the stored
    // length could become 5 instead of staying at 3.
    kiln::Application::NotifyFocus(false);
    EXPECT_EQ(StoredCloseTime(), firstClose);
    EXPECT_NEAR(StoredLength(), 3.0f, 1e-3f);

    w.world.StepFrame(50.0f);   // in the background
    kiln::Application::NotifyPause(false);
    kiln::Application::NotifyFocus(true);
    EXPECT_EQ(probe.transitions, "BR");
    w.world.StepFrame(4.0f);
    // This pair comes in the opposite order, focus before pause, and must still count as one
    // close.
    kiln::Application::NotifyFocus(false);
    kiln::Application::NotifyPause(true);
    EXPECT_NEAR(StoredLength(), 7.0f, 1e-3f);
}

TEST(SessionFacadeTest, DestroyingTheFacadeHandlesACloseAfterLettingGoOfTheInstance) {
    SessionWorld w;
    SessionFacade& facade = w.AddFacade();
    w.world.Step(1);
    w.world.StepFrame(6.0f);
    // The key has to be absent here, or finding it after the destruction would prove nothing.
    ASSERT_FALSE(kiln::PlayerPrefs::HasKey("SSF_ACT"));
    kiln::DestroyImmediate(&facade.gameObject());
    EXPECT_EQ(SessionFacade::_pInstance(), nullptr);
    EXPECT_TRUE(kiln::PlayerPrefs::HasKey("SSF_ACT"));
    EXPECT_NEAR(StoredLength(), 6.0f, 1e-3f);
}

// Two facades, one after the other in the same world, stand for two runs of the app. Destroying
// the first writes the close values, and the second decides from those.
TEST(SessionFacadeTest, SessionSpansRunsThroughTheStoredValues) {
    struct Case {
        const char* name;
        double secondsAway;
        const char* transitions;
    };
    const Case cases[] = {
        {"a quick restart resumes", 100.0, "R"},
        {"a restart after the limit starts anew", 601.0, "EB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWorld w;
        {
            // The block ends the scope of `first` along with its object, as the reference is
            // dangling after DestroyImmediate.
            SessionFacade& first = w.AddFacade("FirstRun");
            w.world.Step(1);
            w.world.StepFrame(2.0f);
            kiln::DestroyImmediate(&first.gameObject());
        }
        kiln::DeviceClock::ShiftForTest(Seconds(c.secondsAway));
        // Subscribing after the first run keeps its "B" out of the record, so the expected text
        // holds just the second run's transitions.
        SessionProbe probe;
        SessionFacade& second = w.AddFacade("SecondRun");
        // This must precede the step, because the choice between resuming and starting anew falls
        // in the first frame.
        second._appClosedLengthMaxSecs = 600.0f;
        w.world.Step(1);
        EXPECT_EQ(probe.transitions, c.transitions);
    }
}

TEST(SessionFacadeTest, SecondFacadeIsRefusedAndTheFirstKeepsRunning) {
    SessionWorld w;
    kiln::test::LogCapture log;
    SessionProbe probe;
    SessionFacade& first = w.AddFacade("First");
    kiln::GameObject& secondObject = w.world.CreateObject("Second");
    secondObject.AddComponent<SessionFacade>();
    // The refusal is logged while the component is being added. By the next frame the component is
    // gone, but its game object remains.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[SessionFacade] Singleton instance already exists"), 1);
    w.world.Step(1);
    EXPECT_EQ(secondObject.GetComponent<SessionFacade>(), nullptr);
    EXPECT_EQ(SessionFacade::_pInstance(), &first);
    EXPECT_EQ(probe.transitions, "B");
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyPause(false);
    // A single "R" shows that one facade answers the pause, not two.
    EXPECT_EQ(probe.transitions, "BR");
}

TEST(SessionFacadeTest, LeavingDuringAFullScreenAdIsNoSessionTransition) {
    SessionWorld w;
    SessionProbe probe;
    kiln::GameObject& adRoot = w.world.CreateObject("AdFacade");
    auto* ads = adRoot.AddComponent<PelkoEngine::Ads::AdFacade>();
    kiln::GameObject& adapterObject = w.world.CreateObject("Adapter");
    adapterObject.transform().SetParent(&adRoot.transform());
    auto* adapter = adapterObject.AddComponent<ads_test::ScriptedAdSystem>();
    // The adapter already hangs below the ad facade's object when initialisation starts.
    ads->OnStartInitialising();
    SessionFacade& session = w.AddFacade();
    w.world.Step(1);
    w.world.StepFrame(4.0f);

    ASSERT_TRUE(ads->ShowInterstitial(nullptr, nullptr, nullptr));
    EXPECT_TRUE(session._pIsShowingFullScreenAd());
    // The pause comes before the adapter reports the ad as shown, so the session facade must
    // already count the ad as showing from the ShowInterstitial call on.
    kiln::Application::NotifyPause(true);
    kiln::DeviceClock::ShiftForTest(Seconds(700.0));   // far past the limit
    kiln::Application::NotifyPause(false);
    EXPECT_EQ(probe.transitions, "B");
    adapter->OnInterstitialAdShown();
    adapter->OnInterstitialAdClosed();
    EXPECT_FALSE(session._pIsShowingFullScreenAd());

    // The return from the ad reset the open time: the 700 s inside it are not counted.
    w.world.StepFrame(2.0f);
    kiln::Application::NotifyPause(true);
    // 4 s before the ad plus 2 s after it.
    EXPECT_NEAR(StoredLength(), 6.0f, 1e-3f);
    kiln::Application::NotifyPause(false);
    EXPECT_EQ(probe.transitions, "BR");   // measured from the close after the ad
}

// The world has run for 30 s before the facade exists. Without a first frame there is no open time
// to measure from, so the close is stored with a length of 0 and not 30.
TEST(SessionFacadeTest, FacadeGoneBeforeItsFirstFrameAddsNoOpenTime) {
    SessionWorld w;
    w.world.StepFrame(30.0f);
    SessionFacade& facade = w.AddFacade();
    kiln::DestroyImmediate(&facade.gameObject());
    EXPECT_TRUE(kiln::PlayerPrefs::HasKey("SSF_ACT"));
    EXPECT_EQ(StoredLength(), 0.0f);
}

}  // namespace
