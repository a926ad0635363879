/*
 * Exercises the fake ad network, which draws placeholder ads through the GUI, and the adapter that
 * drives it. The fixture puts an event system and one FakeAds into a new world and collects
 * callback names in one list. Tests then move the network along by stepping frames and clicking,
 * and watch each ad go from PREPARING through READY, SHOW_REQUESTED and SHOWING back to READY.
 * Preparation counts scaled game time but the full-screen countdown counts real time, so the time
 * scale must be running before an ad is prepared.
 */
#include "services/ads/adapters/FakeAds.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GUI.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/EventSystem.h"
#include "foundation/ui/KGUIInputBlocker.h"
#include "services/ads/adapters/AdSystem_FakeAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace PelkoEngine::Ads;
using kiln::LogType;
using PelkoEngine::KGUIInputBlocker;

// Matches the whole text, so finding "interstitial: 3" proves the number in the countdown as well
// as the caption.
bool LastPassDrew(const std::string& text) {
    const auto& texts = kiln::GUI::LastPassTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const kiln::GUI::DrawnText& t) { return t.text == text; });
}

class FakeAdsTest : public ::testing::Test {
protected:
    FakeAdsTest() {
        world.CreateObject("EventSystem").AddComponent<kiln::EventSystem>();
        fake = world.CreateObject("FakeAds").AddComponent<FakeAds>();
        // Half a second is about 25 frames at the default step, which the 30-frame waits in these
        // tests are sized to exceed.
        fake->_adPrepareTime = 0.5f;
    }

    // A click at a GUI point (y down), seen in the next frame's GUI pass.
    void ClickAt(float x, float y) {
        // The mouse position counts y from the bottom while GUI points count from the top, hence
        // the flip: on a screen 720 high, GUI y 300 becomes mouse y 420.
        world.input().SetMousePosition({x, static_cast<float>(kiln::Screen::height()) - y});
        world.input().ClickMouse(0);
        world.Step(1);
    }
    void ClickFullScreen() { ClickAt(640.0f, 300.0f); }

    void PrepareAll() {
        fake->PrepareInterstitial(nullptr);
        fake->PrepareBanner(nullptr);
        fake->PrepareRewardVideo(nullptr);
        // Thirty frames are about 0.6 s, just past the 0.5 s prepare time. This only works while
        // the time scale is above zero.
        world.Step(30);
    }

    FakeAds::Callback Note(std::string name) {
        return [this, name] { heard.push_back(name); };
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Ref<FakeAds> fake;
    std::vector<std::string> heard;
};

TEST_F(FakeAdsTest, PrepareWaitsForGameTime) {
    fake->PrepareRewardVideo(Note("ready"));
    EXPECT_EQ(fake->_pRewardVideoState(), EAdState::PREPARING);
    world.SetTimeScale(0.0f);
    // About one second of real time, twice the prepare time, passes with game time stopped. If
    // preparation used real time, the ad would be ready here.
    world.Step(50);
    EXPECT_EQ(fake->_pRewardVideoState(), EAdState::PREPARING);
    world.SetTimeScale(1.0f);
    world.Step(30);
    EXPECT_TRUE(fake->_pRewardVideoReady());
    EXPECT_EQ(heard, std::vector<std::string>{"ready"});
}

TEST_F(FakeAdsTest, FullScreenFakeBlocksInputAndIsDismissedOnlyAfterItsRealTimeCountdown) {
    struct Case {
        const char* name;
        bool isRewardVideo;
        std::string caption;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"interstitial", false, "interstitial: 3", {"shown", "continue"}},
        {"reward video", true, "rewardVideo: 3", {"shown", "continue", "reward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Must come before the time scale is set to zero, or the preparation would never finish.
        PrepareAll();
        world.SetTimeScale(0.0f);   // the countdown runs on real time
        if (c.isRewardVideo)
            fake->ShowRewardVideo(Note("shown"), Note("click"), Note("continue"), Note("reward"));
        else
            fake->ShowInterstitial(Note("shown"), Note("click"), Note("continue"));
        auto state = [&] { return c.isRewardVideo ? fake->_pRewardVideoState() : fake->_pInterstitialState(); };
        // The show call only records the request. The ad, the input block and the shown callback
        // arrive with the next frame.
        EXPECT_EQ(state(), EAdState::SHOW_REQUESTED);
        EXPECT_FALSE(KGUIInputBlocker::_pIsInputBlocked());

        world.Step(1);
        EXPECT_EQ(state(), EAdState::SHOWING);
        EXPECT_TRUE(KGUIInputBlocker::_pIsInputBlocked());
        EXPECT_TRUE(LastPassDrew(c.caption));
        EXPECT_EQ(heard, std::vector<std::string>{"shown"});

        world.Step(50);   // about 1 s
        ClickFullScreen();
        EXPECT_EQ(state(), EAdState::SHOWING);   // too early: ignored
        // The two clicks bracket the countdown: the one about 1 s after the ad appeared is
        // ignored, and the one at about 2 s dismisses it.
        world.Step(50);
        ClickFullScreen();
        // Dismissing returns the ad to READY and releases the input block in the same frame as the
        // click.
        EXPECT_EQ(state(), EAdState::READY);
        EXPECT_FALSE(KGUIInputBlocker::_pIsInputBlocked());
        EXPECT_EQ(heard, c.expected);
        // Game time runs again before the next case calls PrepareAll, whose wait counts scaled
        // time.
        world.SetTimeScale(1.0f);
    }
}

TEST_F(FakeAdsTest, ASecondFullScreenFakeIsDroppedAndItsAdStaysRequested) {
    PrepareAll();
    fake->ShowRewardVideo(Note("rv shown"), nullptr, Note("rv continue"), nullptr);
    world.Step(1);
    // Only one full-screen ad can be up. The interstitial is marked as requested before the GUI
    // refuses it, so the refusal shows in the log and not in its state.
    fake->ShowInterstitial(Note("int shown"), nullptr, Note("int continue"));
    EXPECT_EQ(log.Count(LogType::Error, "[FakeAds] BeginFullScreenAdGUI: Already showing full screen ad"), 1);
    EXPECT_EQ(fake->_pInterstitialState(), EAdState::SHOW_REQUESTED);
    world.Step(110);
    ClickFullScreen();
    // Extra frames after the dismissal show that the refused interstitial isn't started later: its
    // state stays SHOW_REQUESTED and neither of its callbacks is heard.
    world.Step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"rv shown", "rv continue"}));
    EXPECT_EQ(fake->_pInterstitialState(), EAdState::SHOW_REQUESTED);
}

TEST_F(FakeAdsTest, ShowsOfAnAdThatIsNotReadyLogAndChangeNothing) {
    fake->ShowBanner(Note("shown"), nullptr);
    fake->ShowInterstitial(Note("shown"), nullptr, Note("continue"));
    // Starts a preparation without letting time pass, so the reward video is refused while
    // PREPARING, whereas the banner and the interstitial are refused while NOT_READY.
    fake->PrepareRewardVideo(nullptr);
    fake->ShowRewardVideo(Note("shown"), nullptr, Note("continue"), Note("reward"));
    EXPECT_EQ(log.Count(LogType::Error, "[FakeAds] ShowBanner failed; not ready"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "[FakeAds] ShowInterstitial failed; not ready"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "[FakeAds] ShowRewardVideo failed; not ready"), 1);
    EXPECT_EQ(fake->_pBannerState(), EAdState::NOT_READY);
    EXPECT_EQ(fake->_pRewardVideoState(), EAdState::PREPARING);
    EXPECT_FALSE(fake->_pIsShowingFullScreenAdGUI());
    EXPECT_TRUE(heard.empty());
}

TEST_F(FakeAdsTest, ShowingTheBannerAgainOnlyReplacesItsClickCallback) {
    PrepareAll();
    fake->ShowBanner(Note("shown 1"), Note("click 1"));
    // The banner is already up, so the second shown callback is discarded and the second click
    // callback takes over. That is why the list below mixes "shown 1" with "click 2".
    fake->ShowBanner(Note("shown 2"), Note("click 2"));
    EXPECT_TRUE(fake->_pBannerShowing());
    world.Step(1);
    EXPECT_TRUE(LastPassDrew("BANNER AD"));
    // Aims 32 pixels above the bottom edge, where the banner is drawn. ClickAt flips this to a
    // mouse y of 32, whatever the screen height.
    ClickAt(640.0f, static_cast<float>(kiln::Screen::height()) - 32.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"shown 1", "click 2"}));
    fake->HideBanner();
    world.Step(1);
    // Hiding returns the banner to READY rather than discarding it, so it could be shown again
    // without a new preparation.
    EXPECT_TRUE(fake->_pBannerReady());
    EXPECT_FALSE(LastPassDrew("BANNER AD"));
}

TEST_F(FakeAdsTest, ASecondInstanceDestroysItsOwnObject) {
    kiln::GameObject& second = world.CreateObject("SecondFakeAds");
    // The Ref turns false once its object is destroyed, which makes it usable after the step; the
    // plain reference would dangle by then.
    kiln::Ref<kiln::GameObject> secondRef(&second);
    second.AddComponent<FakeAds>();
    EXPECT_EQ(log.Count(LogType::Error, "[FakeAds] Instance already exists"), 1);
    // The duplicate is removed with the next frame, not inside AddComponent, so the object must be
    // checked after a step.
    world.Step(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(FakeAds::_pInstance(), fake.Get());
}

TEST_F(FakeAdsTest, TheAdapterDrivesTheFakeNetworkThroughItsControllers) {
    auto adapter = world.CreateObject("FakeAdsAdapter").AddComponent<AdSystem_FakeAds>();
    EXPECT_FALSE(adapter->_pWantActive());
    // The adapter doesn't volunteer for the facade: it wants to be inactive and reports no
    // support. The show calls still work when made directly, as the rest of this test does.
    EXPECT_FALSE(adapter->SupportsAdType(EAdType::REWARD_VIDEO));
    EXPECT_EQ(adapter->GetAdNetwork(EAdType::REWARD_VIDEO), "FakeAds");
    // Nothing was prepared beforehand. The call accepts the request, starts the preparation and
    // leaves the show pending, so the state right after it is PREPARING.
    EXPECT_TRUE(adapter->ShowRewardVideo("", Note("shown"), nullptr, Note("continue"), Note("reward")));
    EXPECT_EQ(adapter->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::PREPARING);
    world.Step(30);   // prepared, then shown at once by the pending request
    EXPECT_EQ(adapter->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::SHOWING);
    world.Step(110);
    ClickFullScreen();
    EXPECT_EQ(heard, (std::vector<std::string>{"shown", "continue", "reward"}));
    EXPECT_EQ(adapter->GetAdState(EAdType::REWARD_VIDEO, ""), EAdState::READY);
}

TEST(AdSystem_FakeAdsTest, WithoutAFakeNetworkARequestIsContinuedOnce) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto adapter = world.CreateObject("FakeAdsAdapter").AddComponent<AdSystem_FakeAds>();
    int continues = 0;
    // This world has no FakeAds, so the ad can never appear. The continue callback must still run,
    // or a caller waiting for the ad to end would be stuck, and it must run once only, even over
    // several frames.
    adapter->ShowInterstitial("", nullptr, nullptr, [&continues] { ++continues; });
    world.Step(5);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(log.Count(LogType::Error, "[AdSystem_FakeAds] No FakeAds in the scene"), 1);
    EXPECT_EQ(adapter->GetAdState(EAdType::INTERSTITIAL, ""), EAdState::NOT_READY);
}

}  // namespace
