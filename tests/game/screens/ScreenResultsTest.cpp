/*
 * Plays the results screen as a player meets it: experience bar, unlock panel, video offer, then
 * the way on. A shared rig sets the level table, the profile, the tournament and the snapshot of
 * the last race, and the tests change what they need before showing the screen. The bar starts at
 * the snapshot and ends at the profile, so the two together decide whether an unlock panel comes
 * first. Stage loads are recorded in a list instead of being carried out.
 */
#include "game/screens/ScreenResults.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"
#include "game/screens/LastRaceResults.h"
#include "game/screens/ScreenOverlayLuckyDip.h"
#include "game/tournament/TournamentManager.h"
#include "game/ui/UIRewardImage.h"
#include "game/ui/XPBar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/screens/ScreensRig.h"
#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screens_test::ScreensRig;

constexpr const char* kResults = "ScreenResults";

// A profile that stood at level 0 with 80 of 100 when the race opened and
// was awarded 150 (now level 1 with 130). Level 1 unlocks the Viking hat,
// level 2 only the Red skin. Stages are the "Empty" scene.
struct ResultsRig {
    ResultsRig()
        : rig({"ScreenLoadingGeneric", "ScreenFrontEnd", "ScreenOverlayLuckyDip", "ScreenResults"}, 1280, 720,
              [] { kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1); }) {
        GameData* data = GameData::_pInstance();
        // The index is the level, and each row holds its hat, its skin and the experience needed
        // to leave it.
        data->_playerLevels = {{eHat::None, eSkin::None, 100}, {eHat::Viking, eSkin::None, 200}, {eHat::None, eSkin::Red, 300}};
        data->_rewardVideoBonusMultiplier = 3;
        for (GameData::TournamentData& t : data->_tournaments) t._levels.assign(5, "Empty");
        // The loader captures this rig's address, so the rig must not be copied or moved while the
        // loader is installed.
        TournamentManager::SetStageLoader([this](const std::string& scene, const std::string&) { stageLoads.push_back(scene); });
        // This screen is not in the template list above, so a probe is registered by hand, on an
        // object switched off beforehand.
        kiln::GameObject& inGame = rig.world.CreateObject("ScreenInGame");
        inGame.transform().SetParent(&rig.Facade().transform(), false);
        inGame.SetActive(false);
        rig.Facade().RegisterScreen(inGame.AddComponent<screentest::ProbeScreen>());
        TournamentManager::StartTournament(eTournament::Ballmageddon);
        PlayerData::_pPlayerLevel(1);
        PlayerData::_pXp(130);
        // Level 0, 80 points, award 150: 80 + 150 = 230, of which 100 complete level 0 and leave
        // the 130 stored in the profile above.
        LastRaceResults::Override(LastRaceResults{0, 80, 150, 0, false});
    }
    void Qualify() { TournamentManager::QualifyEntrant(TournamentManager::_pPlayerEntrant()); }
    XPBar& Bar() { return *rig.Find(kResults, "SafeArea/Points/XPBar")->GetComponent<XPBar>(); }
    // The path has to name an existing object, since the result of Find is dereferenced; false
    // means that the object or one of its parents is switched off.
    bool Active(const std::string& path) { return rig.Find(kResults, "SafeArea/" + path)->activeInHierarchy(); }
    // Returns false when the frames run out, so callers assert on it before they touch the panel.
    bool WaitFor(const std::string& path, int frames = 600) {
        return rig.world.StepUntil([&] { return Active(path); }, frames);
    }
    std::string Points() { return rig.Find(kResults, "SafeArea/Points/PointsValue")->GetComponent<kiln::Text>()->text(); }

    ScreensRig rig;
    std::vector<std::string> stageLoads;
};

TEST(ScreenResultsTest, TheBarRunsFromTheSnapshotThroughTheUnlockPanelToTheProfile) {
    ResultsRig r;
    r.Qualify();
    r.rig.Show(kResults);
    EXPECT_TRUE(r.Active("BannerWin"));
    EXPECT_FALSE(r.Active("BannerLose"));
    EXPECT_EQ(r.rig.Find(kResults, "SafeArea/BannerWin/Headline")->GetComponent<kiln::Text>()->text(), "You Qualified!");
    EXPECT_EQ(r.Points(), "150");
    EXPECT_EQ(r.Bar()._pPlayerLevel(), 0);
    EXPECT_EQ(r.Bar()._pXp(), 80);

    ASSERT_TRUE(r.WaitFor("Unlocked"));
    EXPECT_EQ(r.Bar()._pPlayerLevel(), 0);
    EXPECT_EQ(r.Bar()._pXp(), 100);   // held full on the unlock panel
    EXPECT_EQ(r.rig.Find(kResults, "SafeArea/Unlocked/Reward")->GetComponent<UIRewardImage>()->_pHat(), eHat::Viking);
    // Nobody presses a button in these frames, so the bar must stay full and the offer must stay
    // hidden.
    r.rig.world.Step(100);
    EXPECT_EQ(r.Bar()._pXp(), 100);
    EXPECT_FALSE(r.Active("Offer"));

    // Answering the panel releases the bar, which then runs on to level 1 with 130 before the
    // offer appears.
    ASSERT_TRUE(r.rig.Click(kResults, "SafeArea/Unlocked/BtnEquip"));
    EXPECT_EQ(PlayerData::_pHat(), eHat::Viking);
    EXPECT_FALSE(r.Active("Unlocked"));
    ASSERT_TRUE(r.WaitFor("Offer"));
    EXPECT_EQ(r.Bar()._pPlayerLevel(), 1);
    EXPECT_EQ(r.Bar()._pXp(), 130);
}

TEST(ScreenResultsTest, EquipOnASkinOnlyLevelChangesTheSkinAndKeepsTheHat) {
    ResultsRig r;
    r.Qualify();
    PlayerData::_pHat(eHat::Cap);
    PlayerData::_pPlayerLevel(2);
    PlayerData::_pXp(10);
    // Level 1 needs 200: 190 + 20 = 210, so 10 points carry over into level 2, as set in the
    // profile. That level's hat entry is None, which must not replace the Cap.
    LastRaceResults::Override(LastRaceResults{1, 190, 20, 0, false});
    r.rig.Show(kResults);
    ASSERT_TRUE(r.WaitFor("Unlocked"));
    r.rig.Click(kResults, "SafeArea/Unlocked/BtnEquip");
    EXPECT_EQ(PlayerData::_pSkin(), eSkin::Red);
    EXPECT_EQ(PlayerData::_pHat(), eHat::Cap);
}

TEST(ScreenResultsTest, AWatchedVideoMultipliesTheAwardAndAnUnwatchedOneJustContinues) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        ResultsRig r;
        auto& ads = r.rig.LaunchAds();
        r.Qualify();
        // Snapshot and profile are both level 1 with 130, so the bar has nowhere to run and the
        // offer comes first. The award of 150 is not added to the snapshot; it only feeds the
        // points label and the bonus.
        LastRaceResults::Override(LastRaceResults{1, 130, 150, 0, false});   // no level-up on the way
        r.rig.Show(kResults);
        ASSERT_TRUE(r.WaitFor("Offer"));
        r.rig.Click(kResults, "SafeArea/Offer/BtnWatchAd");
        if (watched) {
            r.rig.Rewarded(ads);
            // The award becomes 150 x 3 = 450, so 300 more points are granted. The bar runs again,
            // and passing level 1 opens the unlock panel a second time, which has to be answered
            // before Continue appears.
            ASSERT_TRUE(r.WaitFor("Unlocked"));   // the bonus reaches level 2
            r.rig.Click(kResults, "SafeArea/Unlocked/BtnNoThanks");
            ASSERT_TRUE(r.WaitFor("Continue"));
            EXPECT_EQ(r.Points(), "450");
            EXPECT_EQ(PlayerData::_pPlayerLevel(), 2);   // 130 + 300 = 430 of level 1's 200, then level 2's 230
            EXPECT_EQ(PlayerData::_pXp(), 230);
            EXPECT_EQ(r.rig.Current(), kResults);
        } else {
            r.rig.Declined(ads);
            EXPECT_EQ(r.Points(), "150");
            EXPECT_EQ(PlayerData::_pXp(), 130);
            EXPECT_EQ(r.rig.Current(), "ScreenOverlayLuckyDip");   // straight on to continue
        }
    }
}

TEST(ScreenResultsTest, ContinueIsTakenOnceAndLeadsOnByTheOutcome) {
    struct Case {
        const char* name;
        bool qualified;
        bool finalStage;
        std::vector<std::string> stageLoads;
        // Only "ScreenFrontEnd" is compared at the end; for the next stage the recorded load is
        // the evidence, as no scene really changes.
        const char* endScreen;
    };
    const Case cases[] = {
        {"qualified: the next stage loads", true, false, {"Empty"}, "ScreenResults"},
        {"eliminated: back to the front end", false, false, {}, "ScreenFrontEnd"},
        {"the final stage: back to the front end", true, true, {}, "ScreenFrontEnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRig r;
        LastRaceResults::Override(LastRaceResults{1, 130, 150, 0, false});
        if (c.finalStage) TournamentManager::SkipToFinalStage();
        if (c.qualified) r.Qualify();
        else TournamentManager::EliminateEntrant(TournamentManager::_pPlayerEntrant());
        r.rig.Show(kResults);
        ASSERT_TRUE(r.WaitFor("Offer"));
        const int stageBefore = TournamentManager::_pStageIndex();
        auto* screen = ScreenResults::_pInstance();
        // Called directly because Click steps the world between press and release; here both calls
        // fall in the same frame.
        screen->OnBtnContinue();
        screen->OnBtnContinue();   // a second press while the first one runs
        r.rig.world.Step(5);
        EXPECT_EQ(r.rig.Current(), "ScreenOverlayLuckyDip");
        // The two flows are the results screen and the lucky dip on top of it.
        EXPECT_EQ(r.rig.Facade()._pActiveScreenFlowCount(), 2);   // one lucky dip, not two
        // Cancelling the dip lets the first continue resume, and the results screen starts to
        // leave.
        r.rig.Click("ScreenOverlayLuckyDip", "SafeArea/Panel/BtnCancel");
        // The return value is ignored, as the button may already be switched off; what counts is
        // that no second load is recorded.
        r.rig.Click(kResults, "SafeArea/Offer/BtnContinue");   // pressed again while leaving
        // In the next-stage case the front end never comes, so all 300 frames pass and a duplicate
        // load would have time to show up in the list.
        r.rig.world.StepUntil([&] { return r.rig.Current() == "ScreenFrontEnd"; }, 300);
        EXPECT_EQ(r.stageLoads, c.stageLoads);
        if (!c.stageLoads.empty()) {
            EXPECT_EQ(TournamentManager::_pStageIndex(), stageBefore + 1);
        }
        if (std::string(c.endScreen) == "ScreenFrontEnd") {
            EXPECT_EQ(r.rig.Current(), "ScreenFrontEnd");
            EXPECT_EQ(kiln::SceneManager::GetActiveScene().name(), "FrontEnd");
        }
    }
}

}  // namespace
