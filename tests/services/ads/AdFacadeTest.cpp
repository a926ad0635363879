/*
 * Tests the ad facade over scripted adapters: start-up and adapter choice, stored age and consent,
 * the full-screen flag, interstitial limits and delays, and reward video results. Adapters are
 * added as children of the facade's object before Start, and the tests then play the network by
 * calling the adapter's report methods. The fixtures build on each other: the pacing fixture adds
 * parameters and a helper that runs one interstitial, and the reward fixture starts a facade in
 * its SetUp. A world step is 0.02 s, so time limits are tested by counting steps.
 */
#include "services/ads/AdFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "services/session/SessionFacade.h"
#include "services/time/InternetTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/services/ads/ScriptedAdSystem.h"

namespace {

using namespace PelkoEngine::Ads;
using ads_test::ScriptedAdSystem;
using kiln::LogType;
using Reason = AdFacade::EInterstitialBlockedReason;

class AdFacadeTest : public ::testing::Test {
protected:
    AdFacadeTest() {
        // Network time that answers the device clock, which test worlds pin.
        kiln::GameObject& clock = world.CreateObject("InternetTime");
        // Inactive while its fields are set, so the component wakes with manual start and device
        // time already chosen.
        clock.SetActive(false);
        auto* internetTime = clock.AddComponent<PelkoEngine::InternetTime>();
        internetTime->_initType = PelkoEngine::EInitializeType::MANUAL;
        internetTime->_useDeviceTime = true;
        clock.SetActive(true);
        root = &world.CreateObject("AdFacade");
        facade = root->AddComponent<AdFacade>();
    }

    // Parented under the facade's object unless told otherwise. The name doubles as the id, which
    // the network names and log messages in the tests show.
    ScriptedAdSystem& AddAdapter(const std::string& name, kiln::GameObject* parent = nullptr) {
        kiln::GameObject& child = world.CreateObject(name);
        child.transform().SetParent(&(parent ? parent : root)->transform());
        ScriptedAdSystem* adapter = child.AddComponent<ScriptedAdSystem>();
        adapter->id = name;
        return *adapter;
    }

    // Calls the start-up step directly, so a test decides when start-up begins and can first add
    // adapters, set fields and store preferences.
    void Start() { facade->OnStartInitialising(); }

    // A fresh facade over an empty preference store, for each case of a table
    // (one test world at a time).
    void Rebuild() {
        // The old facade has to be gone before the next is added, since a second living one is
        // refused. Its child adapters go with it, so pointers to them are no longer valid.
        kiln::DestroyImmediate(root);
        // Cleared before the new facade is made, so counts, age and consent from the last case
        // cannot carry over.
        kiln::PlayerPrefs::DeleteAll();
        root = &world.CreateObject("AdFacade");
        facade = root->AddComponent<AdFacade>();
        results.clear();
    }

    DAdResultCallback Record() {
        return [this](EAdResult result) { results.push_back(result); };
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject* root = nullptr;
    kiln::Ref<AdFacade> facade;
    std::vector<EAdResult> results;
};

// ---- Start-up, adapter choice, age and consent ---------------------------------

TEST_F(AdFacadeTest, WithoutAdaptersStartUpEndsAtOnceAndEveryTypeIsUnsupported) {
    Start();
    // With no adapter to wait for, the first update already ends start-up.
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pIsInitialized());
    for (EAdType type : AdType::AD_TYPES) {
        SCOPED_TRACE(ToString(type));
        EXPECT_FALSE(facade->ShowAd(type, "", nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] ShowAd: Ad type '" + ToString(type) + "' is not supported"), 1);
    }
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    facade->HideBanner();
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] HideBanner : Ad type 'BANNER' is not supported"), 1);
    facade->PrepareRewardVideo();
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] PrepareAd: Ad type 'REWARD_VIDEO' is not supported"), 1);
    EXPECT_EQ(facade->_pBannerNetwork(), "");
}

TEST_F(AdFacadeTest, KeepsWantedAdaptersAndRoutesEachTypeToTheFirst) {
    ScriptedAdSystem& unwanted = AddAdapter("Unwanted");
    // Expected to be switched off and never initialised, although it comes first among the
    // children.
    unwanted.wantActive = false;
    ScriptedAdSystem& first = AddAdapter("First");
    // Takes banners alone, so reward videos have to fall through to the second adapter even though
    // this one is earlier in the order.
    first.supported = {EAdType::BANNER};
    ScriptedAdSystem& second = AddAdapter("Second");
    Start();

    EXPECT_FALSE(unwanted.gameObject().activeSelf());
    EXPECT_TRUE(unwanted.calls.empty());
    EXPECT_EQ(facade->_pBannerNetwork(), "First:BANNER");
    EXPECT_EQ(facade->_pRewardVideoNetwork(), "Second:REWARD_VIDEO");
    EXPECT_EQ(facade->_pBannerNetwork(), "First:BANNER");   // alternating types rescans correctly
    EXPECT_TRUE(facade->ShowBanner("Strip", nullptr, nullptr));
    // The request by itself does not count as showing; the adapter's shown report does.
    EXPECT_FALSE(facade->_pBannerShowing());
    first.OnBannerAdShown();
    EXPECT_TRUE(facade->_pBannerShowing());
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());   // banners are not full-screen
    EXPECT_EQ(first.calls.back(), "show:BANNER:Strip");
    facade->HideBanner();
    EXPECT_EQ(first.calls.back(), "hide");
    EXPECT_EQ(std::count(second.calls.begin(), second.calls.end(), "show:BANNER:Strip"), 0);
}

TEST_F(AdFacadeTest, StartUpWaitsForEveryAdapterThenPrepares) {
    ScriptedAdSystem& slow = AddAdapter("Slow");
    slow.initMode = ScriptedAdSystem::InitMode::Deferred;
    slow.interstitialLoaded = false;
    ScriptedAdSystem& refusing = AddAdapter("Refusing");
    // An adapter that refuses to initialise is not waited for: start-up ends once the slow one has
    // reported.
    refusing.initMode = ScriptedAdSystem::InitMode::Refuse;
    ASSERT_TRUE(kiln::Reflection::SetField(*facade, "_prepareInterstitialOnInit", kiln::Json(true)));
    Start();
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
    EXPECT_FALSE(facade->_pIsInitialized());
    // A request before start-up has ended is answered at once with an error instead of being held
    // until later.
    facade->CheckShowInterstitial(Record());
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] CheckShowInterstitial: Not initialized"), 1);
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_NOT_INITIALIZED});
    EXPECT_EQ(slow.calls, std::vector<std::string>{"init"});

    slow.ReportInitialised();
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pIsInitialized());
    // The prepare comes after the adapter's init report, with an empty placement.
    EXPECT_EQ(slow.calls, (std::vector<std::string>{"init", "prepare:INTERSTITIAL:"}));
}

TEST_F(AdFacadeTest, RunsAsAStartUpJobThroughAProxy) {
    ScriptedAdSystem& slow = AddAdapter("Slow");
    slow.initMode = ScriptedAdSystem::InitMode::Deferred;
    kiln::GameObject& jobObject = world.CreateObject("AdsJob");
    // The proxy has to know its target before it wakes, so the object stays inactive until that is
    // set.
    jobObject.SetActive(false);
    auto* proxy = jobObject.AddComponent<InitialisationProxy>();
    proxy->_targetScript = facade.Get();
    jobObject.SetActive(true);
    world.Step(3);
    // Several frames pass but init is called once; later frames poll the state without starting
    // again.
    EXPECT_EQ(slow.calls, std::vector<std::string>{"init"});
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::INITIALISING);
    slow.ReportInitialised();
    world.Step(1);
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pIsInitialized());
}

TEST_F(AdFacadeTest, SilentAdapterIsGivenUpOnAfterTheTimeOut) {
    ScriptedAdSystem& silent = AddAdapter("Silent");
    silent.initMode = ScriptedAdSystem::InitMode::Deferred;
    ASSERT_TRUE(kiln::Reflection::SetField(*facade, "_initialiseTimeoutSeconds", kiln::Json(1.0)));
    world.Step(1);
    Start();
    // 40 steps are 0.8 s, inside the limit of one second; the next 20 bring it to 1.2 s and the
    // wait ends.
    world.Step(40);   // 0.8 s
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
    world.Step(20);
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_EQ(log.Count(LogType::Warning, "[AdFacade] Init: Gave up waiting for ad system 'Silent'"), 1);
    silent.ReportInitialised();   // late: changes nothing
    EXPECT_TRUE(facade->_pIsInitialized());
    // Giving up ends the wait but does not drop the adapter, so its ad types still count as
    // supported.
    EXPECT_TRUE(facade->_pSupportsInterstitial());   // it stays in the list
}

TEST_F(AdFacadeTest, StoredAgeAndConsentAreLoadedAndPushed) {
    struct Case {
        const char* name;
        int storedAge;            // -1: none stored
        int storedConsent;        // -1: none stored
        std::vector<int> pushedAges;
        std::vector<bool> pushedConsents;
        bool adult;
    };
    // The ages 15 and 16 sit on both sides of the adult limit, and an unknown age does not count
    // as adult. A stored consent other than 0 reads as given, as the 5 shows. Values that were not
    // stored are not pushed to the adapter.
    const Case cases[] = {
        {"nothing stored", -1, -1, {}, {}, false},
        {"consent 5 reads as given", -1, 5, {}, {true}, false},
        {"adult, consent refused", 16, 0, {16}, {false}, true},
        {"child", 15, 1, {15}, {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        // Stored after Rebuild, which wipes the preferences, and before Start, which loads them.
        if (c.storedAge >= 0) kiln::PlayerPrefs::SetInt("AF_UA", c.storedAge);
        if (c.storedConsent >= 0) kiln::PlayerPrefs::SetInt("AF_PAC", c.storedConsent);
        ScriptedAdSystem& adapter = AddAdapter("Adapter");
        Start();
        EXPECT_EQ(adapter.ages, c.pushedAges);
        EXPECT_EQ(adapter.consents, c.pushedConsents);
        EXPECT_EQ(AdFacade::_pUserAge(), c.storedAge);
        EXPECT_EQ(AdFacade::_pHasPersonalizedAdConsentAnswer(), c.storedConsent >= 0);
        EXPECT_EQ(AdFacade::_pIsPlayerAdultAge(), c.adult);
    }
}

TEST_F(AdFacadeTest, SetAgeForcesAChildsConsentOff) {
    ScriptedAdSystem& adapter = AddAdapter("Adapter");
    Start();
    AdFacade::SetAdPermission(true);
    // An age of 16 leaves the consent alone, so no second consent is pushed for it.
    AdFacade::SetAge(16);
    EXPECT_TRUE(AdFacade::_pHasPersonalizedAdConsent());
    // Below the adult limit the consent is turned off in the stored preferences, in the facade's
    // answer and at the adapter, which is why the adapter ends with true and then false.
    AdFacade::SetAge(12);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("AF_UA", -1), 12);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("AF_PAC", -1), 0);
    EXPECT_FALSE(AdFacade::_pHasPersonalizedAdConsent());
    EXPECT_EQ(adapter.ages, (std::vector<int>{16, 12}));
    EXPECT_EQ(adapter.consents, (std::vector<bool>{true, false}));
}

TEST_F(AdFacadeTest, SecondFacadeRemovesItsWholeObject) {
    kiln::GameObject& other = world.CreateObject("Other");
    other.AddComponent<AdFacade>();
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] Instance already exists"), 1);
    // The first facade stays the instance after the frame in which the second one goes away.
    world.Step(1);
    EXPECT_EQ(AdFacade::_pInstance(), facade.Get());
    kiln::DestroyImmediate(root);
    // Destroying the real instance clears the pointer, which lets a later facade take its place.
    EXPECT_EQ(AdFacade::_pInstance(), nullptr);
}

TEST_F(AdFacadeTest, CallerContinuationRunsWhileTheFullScreenFlagIsSet) {
    ScriptedAdSystem& adapter = AddAdapter("Adapter");
    Start();
    std::vector<std::string> order;
    auto begin = AdFacade::_OnBeginFullScreenAd->Subscribe([&] { order.push_back("begin"); });
    auto end = AdFacade::_OnEndFullScreenAd->Subscribe([&] { order.push_back("end"); });
    auto shown = AdFacade::_OnAdTypeShown->Subscribe([&](EAdType type) { order.push_back("shown " + ToString(type)); });
    // The last callback runs on close. It runs before the flag is cleared, so a full-screen ad
    // requested from inside it is refused.
    EXPECT_TRUE(facade->ShowInterstitial("Between", [&] { order.push_back("caller shown"); }, nullptr, [&] {
        order.push_back(facade->_pIsShowingFullScreenAd() ? "continue (flag set)" : "continue (flag clear)");
        EXPECT_FALSE(facade->ShowRewardVideo(nullptr, nullptr, nullptr, nullptr));   // refused from inside
    }));
    // The flag is set when the show is requested and not when the ad appears, so this second
    // request fails although nothing has been reported as shown.
    EXPECT_FALSE(facade->ShowInterstitial(nullptr, nullptr, nullptr));   // another while it shows
    adapter.OnInterstitialAdShown();
    adapter.OnInterstitialAdClosed();
    // The caller's own callback comes before the shared shown event, and the end event comes after
    // the caller's continuation.
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "caller shown", "shown INTERSTITIAL", "continue (flag set)",
                                               "end"}));
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    EXPECT_EQ(log.Count(LogType::Error, "Cannot show reward video ad while showing another full-screen ad"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Cannot show interstitial ad while showing another full-screen ad"), 1);
}

TEST_F(AdFacadeTest, RefusedFullScreenShowClearsTheFlag) {
    ScriptedAdSystem& adapter = AddAdapter("Adapter");
    adapter.refuseFullScreenShows = true;
    Start();
    int ends = 0;
    auto end = AdFacade::_OnEndFullScreenAd->Subscribe([&] { ++ends; });
    // The flag has already been set when the adapter refuses, so the failure path must clear it
    // and raise the end event; otherwise later full-screen ads would stay refused.
    EXPECT_FALSE(facade->ShowRewardVideo(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] There was a problem showing ad of type 'REWARD_VIDEO'"), 1);
}

// ---- Interstitial pacing ---------------------------------------------------------

class AdFacadePacingTest : public AdFacadeTest {
protected:
    void StartWith(const AdFacade::InterstitialParams& params) {
        adapter = &AddAdapter("Adapter");
        // Set before start-up so that the limits and delays hold from the first request.
        facade->SetInterstitialParams(params);
        Start();
    }
    // One interstitial that shows and closes; returns its result.
    EAdResult ShowOne() {
        results.clear();
        facade->CheckShowInterstitial(Record());
        // A blocked request is answered inside the call, so a result is already there and the
        // adapter must not be made to report an ad that never started.
        if (results.empty()) {
            adapter->OnInterstitialAdShown();
            adapter->OnInterstitialAdClosed();
        }
        // One result per request, whether it was blocked or shown.
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? EAdResult::NULL_ : results.back();
    }
    // Raises the shared session event directly, so the tests can begin sessions without a session
    // facade.
    void BeginSession() { PelkoEngine::SessionFacade::_OnBeginSession->Invoke(); }

    ScriptedAdSystem* adapter = nullptr;
};

TEST_F(AdFacadePacingTest, CountLimitsBlockInOrder) {
    struct Case {
        const char* name;
        int perSessionMax, perDayMax, shown;
        Reason blockedBy;
    };
    // A limit of -1 means none and 0 blocks the first request. When both limits are reached, the
    // day limit is the reason given. With a session limit of 2, two ads complete and the third
    // request is blocked.
    const Case cases[] = {
        {"session limit 0", 0, -1, 0, Reason::PER_SESSION_COUNT},
        {"day limit comes first", 0, 0, 0, Reason::PER_DAY_COUNT},
        {"session limit 2", 2, -1, 2, Reason::PER_SESSION_COUNT},
        {"no limits", -1, -1, 5, Reason::NULL_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        AdFacade::InterstitialParams params;
        params._perSessionMax = c.perSessionMax;
        params._perDayMax = c.perDayMax;
        StartWith(params);
        for (int i = 0; i < c.shown; ++i) EXPECT_EQ(ShowOne(), EAdResult::OK_COMPLETED);
        EXPECT_EQ(facade->_pInterstitialBlockedReason(), c.blockedBy);
        if (c.blockedBy != Reason::NULL_) {
            EXPECT_EQ(ShowOne(), EAdResult::OK_BLOCKED);
        }
        // The blocked attempt above is not counted, so the number stays at the ads that were
        // shown.
        EXPECT_EQ(facade->_pInterstitialPerSessionCount(), c.shown);
    }
}

TEST_F(AdFacadePacingTest, DayLimitHoldsAcrossSessionsOfOneDay) {
    AdFacade::InterstitialParams params;
    params._perDayMax = 2;
    StartWith(params);
    // Each session resets the session count but not the day count: after two sessions with one ad
    // each, the third starts at 0 for the session and is still blocked at 2 for the day.
    BeginSession();
    EXPECT_EQ(ShowOne(), EAdResult::OK_COMPLETED);
    BeginSession();
    EXPECT_EQ(ShowOne(), EAdResult::OK_COMPLETED);
    BeginSession();
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 0);
    EXPECT_EQ(ShowOne(), EAdResult::OK_BLOCKED);
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::PER_DAY_COUNT);
    // The day count is kept in the preferences, so it does not depend on the facade staying alive.
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("ADF_IPDC"), 2);
}

TEST_F(AdFacadePacingTest, DelaysBlockAndNeverShorten) {
    AdFacade::InterstitialParams params;
    params._delayAfterPreviousAd = 2.0f;
    StartWith(params);
    EXPECT_EQ(ShowOne(), EAdResult::OK_COMPLETED);
    // The delay starts from the ad that just closed, with no call from the test.
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::DELAY);
    facade->DelayNextInterstitial(300.0f);
    const PelkoEngine::DateTime after300 = facade->_pNextInterstitialTime();
    // A shorter delay does not pull the time forward: the later of the two times is kept, so 30
    // seconds after 300 changes nothing.
    facade->DelayNextInterstitial(30.0f);
    EXPECT_EQ(facade->_pNextInterstitialTime(), after300);
    facade->DelayNextInterstitial(1.0e30f);   // absurd delays are clamped, not overflowed
    EXPECT_EQ(facade->_pNextInterstitialTime(), PelkoEngine::DATETIME_MAX);
    EXPECT_EQ(ShowOne(), EAdResult::OK_BLOCKED);
}

TEST_F(AdFacadePacingTest, NewCalendarDateResetsTheDayCount) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        hours shift;
        bool resets;
    };
    // The day starts at half past midnight, so 23 hours later is 23:30 on the same date and 24
    // hours later is the next date. A clock set back two days also gives another date, but an
    // earlier one does not reset the count.
    const Case cases[] = {
        {"same date, 23 hours later", hours(23), false},
        {"next date", hours(24), true},
        {"clock set back", hours(-48), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is set before the facade is rebuilt, so each case starts at the same moment
        // whatever shift the last one applied.
        kiln::DeviceClock::SetForTest(sys_days{year{2026} / 3 / 10} + minutes(30));
        Rebuild();
        StartWith({});
        BeginSession();   // the first session ever starts the day
        EXPECT_EQ(kiln::PlayerPrefs::GetString("ADF_DST").empty(), false);
        EXPECT_EQ(ShowOne(), EAdResult::OK_COMPLETED);
        EXPECT_EQ(facade->_pInterstitialPerDayCount(), 1);
        kiln::DeviceClock::ShiftForTest(duration_cast<kiln::DeviceClock::Ticks>(c.shift));
        // The date is compared when a session begins, so the shift needs a new session before the
        // count can change.
        BeginSession();
        EXPECT_EQ(facade->_pInterstitialPerDayCount(), c.resets ? 0 : 1);
    }
}

TEST_F(AdFacadePacingTest, InterstitialThatHadToLoadAndFailedEndsOnce) {
    StartWith({});
    // Unloaded after start-up, so the request has to load first and leaves the caller waiting
    // without a result.
    adapter->interstitialLoaded = false;
    facade->CheckShowInterstitial("P", Record());
    EXPECT_TRUE(results.empty());
    adapter->interstitialLoaded = true;
    adapter->OnInterstitialAdReady();
    EXPECT_EQ(adapter->calls.back(), "show:INTERSTITIAL:P");
    adapter->OnInterstitialAdError();   // fails to display
    // The error is reported once, although the request passed through a load and then a failed
    // display.
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    // The attempt got as far as a show request, so it counts towards both limits even though the
    // display failed.
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 1);
    EXPECT_EQ(facade->_pInterstitialPerDayCount(), 1);
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
}

TEST_F(AdFacadePacingTest, InterstitialWithoutAnAdapterIsAnError) {
    adapter = &AddAdapter("Adapter");
    adapter->supported = {EAdType::BANNER};
    Start();
    facade->CheckShowInterstitial(Record());
    // A missing adapter gives an error result, which sets it apart from a request blocked by
    // limits or delays.
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] ShowAd: Ad type 'INTERSTITIAL' is not supported"), 1);
}

TEST_F(AdFacadePacingTest, BeginSessionRestartsTheSessionDelay) {
    AdFacade::InterstitialParams params;
    params._delayAfterSessionStart = 60.0f;
    StartWith(params);   // no session facade: no session has begun yet
    // The delay runs from the start of a session, so without one there is nothing to wait for.
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::NULL_);
    BeginSession();
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::DELAY);
    // 3000 steps make exactly 60 s; one more puts the time past the limit.
    world.Step(3001);   // 60.02 s
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::NULL_);
}

TEST_F(AdFacadePacingTest, SessionBegunBeforeStartUpIsCaughtUp) {
    world.CreateObject("Session").AddComponent<PelkoEngine::SessionFacade>();
    world.Step(2);   // the first frame opens the app: a new session
    ASSERT_TRUE(PelkoEngine::SessionFacade::_pHasAlreadyBegunNewSession());
    AdFacade::InterstitialParams params;
    params._delayAfterSessionStart = 60.0f;
    StartWith(params);
    // The session began before start-up and its event is not raised again, so start-up has to
    // notice the running session and apply the delay itself.
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::DELAY);
}

// ---- Reward videos -------------------------------------------------------------

class AdFacadeRewardTest : public AdFacadePacingTest {
protected:
    // Default parameters, so neither limits nor delays get in the way of the reward tests.
    void SetUp() override { StartWith({}); }
    void Request() { facade->ShowRewardVideo("Reward", Record()); }
};

TEST_F(AdFacadeRewardTest, ResultFollowsWhenTheRewardArrives) {
    enum class When { BeforeClose, AfterCloseSameFrame, TwoFramesLater, Never };
    struct Case {
        const char* name;
        When when;
        EAdResult expected;
        bool reportedInsideClose;
    };
    // A reward that is already in lets the close report the result directly. Without one the
    // result is held until the next frame, which gives a slightly late reward the chance to turn a
    // skip into a completion.
    const Case cases[] = {
        {"rewarded before the close", When::BeforeClose, EAdResult::OK_COMPLETED, true},
        {"reward before the next frame", When::AfterCloseSameFrame, EAdResult::OK_COMPLETED, false},
        {"reward two frames later", When::TwoFramesLater, EAdResult::OK_SKIPPED, false},
        {"no reward", When::Never, EAdResult::OK_SKIPPED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same facade serves all the cases, so a request left pending by one case would make
        // the next one fail.
        results.clear();
        Request();
        adapter->OnRewardVideoAdShown();
        if (c.when == When::BeforeClose) adapter->OnRewardVideoAdCompleted();
        adapter->OnRewardVideoAdClosed();
        EXPECT_EQ(results.size(), c.reportedInsideClose ? 1u : 0u);
        if (c.when == When::AfterCloseSameFrame) adapter->OnRewardVideoAdCompleted();
        world.Step(2);
        // By now the skip has been reported; the late reward must neither change it nor add a
        // second result.
        if (c.when == When::TwoFramesLater) adapter->OnRewardVideoAdCompleted();
        world.Step(1);
        EXPECT_EQ(results, std::vector<EAdResult>{c.expected});
        EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    }
}

TEST_F(AdFacadeRewardTest, RequestsWhileTheLastIsProcessedAreRefused) {
    Request();
    // Refused at once with a state error, while the first request keeps its own callback and gets
    // its result later.
    Request();   // still open
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] ShowRewardVideo: The previous reward ad is still being processed (fallback)"), 1);
    adapter->OnRewardVideoAdShown();
    adapter->OnRewardVideoAdClosed();
    // The ad has closed but its result is still held for the frame, so the facade is not free yet.
    // The message differs from the one for an ad that is still open.
    Request();   // parked until the next frame
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] ShowRewardVideo: The previous reward ad is still being processed (delayed)"), 1);
    world.Step(1);
    // The two refusals come first because they are answered inside their calls; the first
    // request's own result follows a frame later.
    EXPECT_EQ(results, (std::vector<EAdResult>{EAdResult::ERROR_STATE, EAdResult::ERROR_STATE, EAdResult::OK_SKIPPED}));
}

TEST_F(AdFacadeRewardTest, PauseWithoutACloseFallsBackAfterOneSecond) {
    // A game that froze itself for the offer (time scale 0) falls back too.
    for (auto [wasShown, timeScale] : {std::pair{true, 1.0f}, {false, 1.0f}, {true, 0.0f}}) {
        SCOPED_TRACE(std::string(wasShown ? "reported on screen" : "never on screen") + ", time scale " +
                     std::to_string(timeScale));
        world.SetTimeScale(timeScale);
        results.clear();
        Request();
        if (wasShown) adapter->OnRewardVideoAdShown();
        // Stands for the full-screen ad taking over the app. On return no close has been reported,
        // so a timer has to end the request.
        kiln::Application::NotifyPause(true);
        // 100 steps are 2 s, twice the fallback time, so a result here would mean that paused
        // frames were counted.
        world.Step(100);   // the timer stands still while paused
        EXPECT_TRUE(results.empty());
        kiln::Application::NotifyPause(false);
        // 45 steps after the return are 0.9 s and still too early; ten more make 1.1 s. The case
        // with time scale 0 shows that this is measured in unscaled time.
        world.Step(45);    // 0.9 s
        EXPECT_TRUE(results.empty());
        world.Step(10);
        // An ad that was seen ends as skipped, and one that never came up ends as an error.
        EXPECT_EQ(results, std::vector<EAdResult>{wasShown ? EAdResult::OK_SKIPPED : EAdResult::ERROR_UNKNOWN});
        EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    }
}

TEST_F(AdFacadeRewardTest, ErrorsAndRefusalsReportOnce) {
    adapter->OnRewardVideoAdError();   // nothing waiting: nothing happens
    Request();
    adapter->OnRewardVideoAdError();
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    adapter->refuseFullScreenShows = true;
    Request();
    // The adapter refuses inside the call, so the second error is there without a step.
    EXPECT_EQ(results, (std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN, EAdResult::ERROR_UNKNOWN}));
    log.Count(LogType::Error, "There was a problem showing ad of type 'REWARD_VIDEO'");
    world.Step(2);
    // The extra frames give a leftover timer or held result the chance to report again; the count
    // must stay at two.
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(AdFacadeTest, RewardVideoBeforeStartUpIsAnError) {
    AddAdapter("Adapter").initMode = ScriptedAdSystem::InitMode::Deferred;
    Start();
    facade->ShowRewardVideo(Record());
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    // The same error as before, and not the state error for a request still in progress, shows
    // that the first one was cleared.
    facade->ShowRewardVideo(Record());   // not left waiting
    EXPECT_EQ(results, (std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN, EAdResult::ERROR_UNKNOWN}));
    EXPECT_EQ(log.Count(LogType::Error, "[AdFacade] ShowRewardVideo: Not initialized"), 2);
}

TEST_F(AdFacadeTest, RewardByWatchTimeIgnoresTheNetworksReport) {
    ScriptedAdSystem& adapter = AddAdapter("Adapter");
    // Both fields are set before start-up, which makes a minimum watch time of one second decide
    // the reward.
    ASSERT_TRUE(kiln::Reflection::SetField(*facade, "_useRewardVideoTimer", kiln::Json(true)));
    ASSERT_TRUE(kiln::Reflection::SetField(*facade, "_rewardVideoTimeMinSeconds", kiln::Json(1.0)));
    Start();
    for (int frames : {20, 60}) {
        SCOPED_TRACE(frames);
        results.clear();
        facade->ShowRewardVideo(Record());
        adapter.OnRewardVideoAdShown();
        // Sent in both rounds, so if the report counted, the short round would end as completed
        // too.
        adapter.OnRewardVideoAdCompleted();   // ignored
        // 20 steps are 0.4 s of watching and 60 are 1.2 s; the limit of one second falls at 50
        // steps.
        world.Step(frames);
        adapter.OnRewardVideoAdClosed();
        // A round without a reward is held until the next frame, so the result is checked after
        // one more step.
        world.Step(1);
        EXPECT_EQ(results, std::vector<EAdResult>{frames >= 50 ? EAdResult::OK_COMPLETED : EAdResult::OK_SKIPPED});
    }
}

}  // namespace
