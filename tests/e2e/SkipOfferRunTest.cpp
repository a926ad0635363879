// A lost stage's skip offer answered through the shipped game: a world boots
// the real scenes, the whole-game autoplay presses the screens' buttons, and
// the rewarded video comes from the ad-mediation stand-in, scripted here.
#include "game/autoplay/TournamentAutoplay.h"
#include "game/race/GameController.h"
#include "game/screens/ScreenHelper.h"
#include "game/tournament/TournamentManager.h"
#include "services/ads/AdFacade.h"
#include "services/ads/adapters/AdSystem_AppLovin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ads/AdMediation.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::platform::AdMediation;
using PelkoEngine::ETargetPlatform;
using PelkoEngine::Ads::AdSystem_AppLovin;
using PelkoEngine::Ads::EAdType;

constexpr float kFrame = 1.0f / 60.0f;   // the program's headless frame
constexpr int kMaxFrames = 60 * 60 * 6;  // six minutes of game: far beyond a stage and its podium

// The boot scene's ad facade, served by the mediation adapter in place of
// the no-ads one, before its start-up job runs.
void ServeAdsThroughTheMediationStandIn(const AdMediation::AdUnitScript& script) {
    kiln::GameObject* facade = kiln::GameObject::Find("AdFacade");
    ASSERT_NE(facade, nullptr);
    kiln::Transform* noAds = facade->transform().Find("NoAds");
    ASSERT_NE(noAds, nullptr);
    noAds->gameObject().SetActive(false);
    kiln::GameObject* child = kiln::GameObject::Create("AppLovin");
    child->transform().SetParent(&facade->transform());
    auto* adapter = child->AddComponent<AdSystem_AppLovin>();
    adapter->_sdkKey = "desktop-test-key";
    adapter->_adUnits = {{ETargetPlatform::ANDROID, EAdType::INTERSTITIAL, "interstitial"},
                         {ETargetPlatform::ANDROID, EAdType::BANNER, "banner"},
                         {ETargetPlatform::ANDROID, EAdType::REWARD_VIDEO, "rewarded"}};
    AdMediation::SetDefaultAdUnitScript(script);
    AdMediation::SetShowDuration(1.0f);
}

struct Played {
    std::vector<std::string> lines;
    std::vector<std::string> rewardedShows;   // placements of the rewarded videos shown
    bool done = false;
    bool secondStageStarted = false;
    std::string scene;   // the active scene at the end
};

// Boots the game and lets the autoplay play one tournament, the player's
// racer driven by a bot, until the tournament is over or its second stage's
// race has begun.
Played Play(std::uint32_t seed, bool takeSkipOffers, const AdMediation::AdUnitScript& ads) {
    kiln::test::World world(seed);
    kiln::Screen::SetResolution(1280, 720);
    kiln::SceneManager::Initialise();
    ScreenHelper::InstallAsTournamentStageLoader();
    GameController::InstallAsTournamentStartHook();
    EXPECT_TRUE(kiln::SceneManager::LoadScene("Boot"));
    ServeAdsThroughTheMediationStandIn(ads);
    auto input = std::make_shared<kiln::ScriptedInputSource>();
    kiln::Input::SetSource(input);
    const kiln::Ref<TournamentAutoplay> driver(TournamentAutoplay::Begin(1, seed, input, takeSkipOffers));

    Played played;
    kiln::Subscription shown = AdMediation::rewardedEvents().displayed.Subscribe(
        [&](const std::string&, const AdMediation::AdInfo& info) { played.rewardedShows.push_back(info.placement); });
    world.StepUntil(
        [&] {
            played.secondStageStarted = TournamentManager::_pIsTournamentActive() && TournamentManager::_pStageIndex() == 1 &&
                                        GameController::_pInstance() && GameController::_pInstance()->_pIsRaceStarted();
            return !driver || driver->_pIsDone() || played.secondStageStarted;
        },
        kMaxFrames, kFrame);
    if (!driver) {
        ADD_FAILURE() << "the autoplay went with its scene";
        return played;
    }
    played.done = driver->_pIsDone();
    EXPECT_FALSE(driver->_pFailed());
    played.lines = driver->_pLines();
    played.scene = kiln::SceneManager::GetActiveScene().name();
    return played;
}

std::string Field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

TEST(SkipOfferRunTest, ALostStageGoesOnOnlyWhenTheSkipIsTakenAndTheVideoRewarded) {
    // Seed 7 loses the first stage of Ballmageddon (a new profile's first tournament).
    constexpr std::uint32_t kSeed = 7;
    AdMediation::AdUnitScript rewards;
    AdMediation::AdUnitScript noReward;
    noReward.grantsReward = false;
    AdMediation::AdUnitScript noFill;
    noFill.fills = false;
    struct Case {
        const char* name;
        bool take;
        AdMediation::AdUnitScript ads;
        bool goesOn;
        int videos;
    };
    const Case cases[] = {
        {"taken, the video rewards", true, rewards, true, 1},
        {"taken, the video gives no reward", true, noReward, false, 1},
        {"taken, no video to show", true, noFill, false, 0},
        {"declined", false, rewards, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        // About ten times slower there: the two answers a player gives stand for the rest.
        if (c.take && !c.goesOn) continue;
#endif
        const Played played = Play(kSeed, c.take, c.ads);
        ASSERT_GE(played.lines.size(), 2u);
        const std::string& firstStage = played.lines[1];
        ASSERT_EQ(Field(firstStage, "scene"), "Ballmageddon_Stage1") << firstStage;
        ASSERT_EQ(Field(firstStage, "result"), "eliminated") << firstStage;
        EXPECT_EQ(static_cast<int>(played.rewardedShows.size()), c.videos);
        if (c.videos > 0) {
            EXPECT_EQ(played.rewardedShows[0], "RESULTS_SCREEN_MULTIPLIER_REWARD");
        }
        if (c.goesOn) {
            // Qualified by the video: the second stage loads and its race starts.
            EXPECT_TRUE(played.secondStageStarted);
            EXPECT_EQ(played.scene, "Ballmageddon_Stage2");
        } else {
            // Out: the podium, the results and back to the front end, the tournament lost at its first stage.
            EXPECT_TRUE(played.done);
            ASSERT_EQ(played.lines.size(), 3u);
            EXPECT_EQ(played.lines[2].rfind("tournament name=Ballmageddon reached=1/5 result=out", 0), 0u) << played.lines[2];
        }
    }
}

}  // namespace
