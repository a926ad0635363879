/*
 * Drives the front end through its real prefab by showing it and clicking its buttons by path,
 * then reads back the profile, the analytics events and the stage requests. FrontEndRig replaces
 * the game data with a short list of hats and skins and swaps the stage loader for one that only
 * records, so a started tournament loads no scene. Tests that want the menu at once mark the
 * profile as having played before the first show; the two that leave the mark out cover the jump
 * into the first stage. Stored preferences are written before the show that has to read them.
 */
#include "game/screens/ScreenFrontEnd.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"
#include "game/screens/ScreenOverlayLuckyDip.h"
#include "game/tournament/TournamentManager.h"
#include "game/ui/ClosetButton_Hat.h"
#include "game/ui/ClosetButton_Skin.h"
#include "game/ui/Pulser.h"
#include "game/ui/XPBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/screens/ScreensRig.h"
#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screens_test::ScreensRig;

constexpr const char* kFrontEnd = "ScreenFrontEnd";

// Closet order: hats None, Cap, Viking, Crown; skins Blue, Red, Pink. The
// profile owns Cap, Viking, Blue and Red; the stages are the "Empty" scene
// (or a scene not in the build), and the in-game screen is a probe, so the
// first-play jump can really be taken.
struct FrontEndRig {
    // With playableStages false each stage names a scene outside the build, which makes the
    // launcher refuse it. The callback passed to the rig fills in the game data as part of the
    // rig's own set-up.
    explicit FrontEndRig(bool playableStages = true)
        : rig({"ScreenFrontEnd", "ScreenOverlayLuckyDip"}, 1280, 720, [playableStages] {
              GameData* data = GameData::_pInstance();
              data->_hatData = {{eHat::None, {}}, {eHat::Cap, {}}, {eHat::Viking, {}}, {eHat::Crown, {}}};
              data->_skinData = {{eSkin::Blue, {}}, {eSkin::Red, {}}, {eSkin::Pink, {}}};
              data->_defaultHats = {eHat::Cap, eHat::Viking};
              data->_defaultSkins = {eSkin::Blue, eSkin::Red};
              for (GameData::TournamentData& t : data->_tournaments) t._levels.assign(5, playableStages ? "Empty" : "Nowhere");
          }) {
        // Records the scene and screen of a request instead of loading them. The lambda holds this
        // rig's address, so the rig must stay in place for as long as stages can be requested.
        TournamentManager::SetStageLoader([this](const std::string& scene, const std::string& screen) {
            stageRequests.emplace_back(scene, screen);
        });
        kiln::GameObject& inGame = rig.world.CreateObject("ScreenInGame");
        inGame.transform().SetParent(&rig.Facade().transform(), false);
        // Kept inactive so the probe is known to the facade without being visible beside the front
        // end.
        inGame.SetActive(false);
        rig.Facade().RegisterScreen(inGame.AddComponent<screentest::ProbeScreen>());
    }
    // A profile that has played before, so the front end shows at once.
    static void PlayedBefore() { kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1); }

    // Valid only while the front end is registered with the facade, since the cast result is
    // dereferenced directly.
    ScreenFrontEnd& Screen() { return *dynamic_cast<ScreenFrontEnd*>(rig.Facade().FindScreen(kFrontEnd)); }
    // Looks at the whole parent chain, so it is false when the panel is on but the screen itself
    // is hidden.
    bool MainShown() { return rig.Find(kFrontEnd, "SafeArea/Main")->activeInHierarchy(); }
    bool Click(const std::string& path) { return rig.Click(kFrontEnd, "SafeArea/" + path); }
    // Steps 60 frames first to let pending events reach the recorder, so calling it also moves the
    // game on. Names match by prefix, which lets an event carry details after its name. The count
    // runs from the start of the rig, not from the previous call.
    int Events(const std::string& name) {
        rig.world.Step(60);
        return static_cast<int>(std::count_if(rig.analytics->events.begin(), rig.analytics->events.end(),
                                              [&](const std::string& e) { return e.rfind(name, 0) == 0; }));
    }

    ScreensRig rig;
    std::vector<std::pair<std::string, std::string>> stageRequests;
};

// The jump belongs to the first show of a run. Going to the in-game screen and back must leave the
// request count at 1 and bring up the menu.
TEST(ScreenFrontEndTest, ANewProfilesFirstShowGoesStraightIntoBallmageddonOncePerRun) {
    FrontEndRig r;
    kiln::test::LogCapture log;
    r.rig.Show(kFrontEnd);
    ASSERT_EQ(r.stageRequests.size(), 1u);
    EXPECT_EQ(r.stageRequests[0], std::make_pair(std::string("Empty"), std::string("ScreenInGame")));
    ASSERT_TRUE(TournamentManager::_pIsTournamentActive());
    EXPECT_EQ(TournamentManager::_pTournamentId(), eTournament::Ballmageddon);
    EXPECT_EQ(TournamentManager::_pStageIndex(), 0);

    r.rig.Show("ScreenInGame");
    r.rig.Show(kFrontEnd);   // later shows in the same run are the menu
    EXPECT_EQ(r.stageRequests.size(), 1u);
    EXPECT_TRUE(r.MainShown());
}

// The refused stage must not leave the player on an empty screen: no request goes out and the menu
// appears. The error counts stages from 1, so stage index 0 is reported as stage 1.
TEST(ScreenFrontEndTest, AFirstPlayWhoseStageCannotBePlayedShowsTheMenuWithAClearError) {
    FrontEndRig r(false);
    kiln::test::LogCapture log;
    r.rig.Show(kFrontEnd);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[StageLauncher] can not play Ballmageddon stage 1: the stage scene \"Nowhere\" is not in the build"), 1);
    EXPECT_TRUE(r.stageRequests.empty());
    EXPECT_TRUE(r.MainShown());
    EXPECT_TRUE(r.rig.Find(kFrontEnd, "SafeArea/Main/BtnPlay")->activeInHierarchy());
}

TEST(ScreenFrontEndTest, ClosetTapsWearTakeOffAndOpenTheLuckyDip) {
    FrontEndRig r;
    r.rig.LaunchAds();
    FrontEndRig::PlayedBefore();
    r.rig.Show(kFrontEnd);
    ASSERT_TRUE(r.Click("Main/BtnCloset"));
    EXPECT_EQ(r.Screen()._pMode(), ScreenFrontEnd::eMode::Closet);
    EXPECT_EQ(r.Events("GoToCloset"), 1);

    // Button names count from 1 and the button list from 0, so Hat3 is entry 2, the third hat of
    // the rig's data.
    r.Click("Closet/HatsPanel/Hat3");   // Viking
    EXPECT_EQ(PlayerData::_pHat(), eHat::Viking);
    EXPECT_TRUE(r.Screen()._pClosetHatButtons()[2]->_pIsSelected());
    r.Click("Closet/HatsPanel/Hat3");   // the worn hat comes off
    EXPECT_EQ(PlayerData::_pHat(), eHat::None);
    // Putting the hat on and taking it off each send an event, hence 2.
    EXPECT_EQ(r.Events("UserChangedHat"), 2);
    // Worn again so that the tap on the locked Crown further down can be seen to leave the worn
    // hat unchanged.
    r.Click("Closet/HatsPanel/Hat3");
    EXPECT_EQ(PlayerData::_pHat(), eHat::Viking);

    r.Click("Closet/BtnSkins");
    // Unlike a hat, a worn skin does not come off when tapped, so there is neither a change nor an
    // event.
    r.Click("Closet/SkinsPanel/Skin1");   // Blue, the worn skin: nothing
    EXPECT_EQ(r.Events("UserChangedSkin"), 0);
    r.Click("Closet/SkinsPanel/Skin3");   // Pink is locked: nothing
    EXPECT_EQ(PlayerData::_pSkin(), eSkin::Blue);
    r.Click("Closet/SkinsPanel/Skin2");
    EXPECT_EQ(PlayerData::_pSkin(), eSkin::Red);
    EXPECT_EQ(r.Events("UserChangedSkin"), 1);

    r.Click("Closet/BtnHats");
    r.Click("Closet/HatsPanel/Hat4");   // Crown is locked: the lucky dip opens
    EXPECT_EQ(r.rig.Current(), "ScreenOverlayLuckyDip");
    EXPECT_EQ(PlayerData::_pHat(), eHat::Viking);
    EXPECT_EQ(r.Events("GoToLuckyDip"), 1);
    // Surplus buttons are hidden.
    EXPECT_FALSE(r.rig.Find(kFrontEnd, "SafeArea/Closet/HatsPanel/Hat5")->activeSelf());
    EXPECT_FALSE(r.rig.Find(kFrontEnd, "SafeArea/Closet/SkinsPanel/Skin4")->activeSelf());
}

// Two things are tracked apart: the lists of new items, emptied when their tab opens, and the
// pulse on each button, which outlasts that. Opening the closet lands on the hats tab, so hats are
// cleared there and skins not before their own tab is opened.
TEST(ScreenFrontEndTest, ItemsUnlockedWhileAwayPulseUntilTheirTabIsOpened) {
    FrontEndRig r;
    FrontEndRig::PlayedBefore();
    r.rig.Show(kFrontEnd);
    ScreenFrontEnd& screen = r.Screen();
    // The profile's default items came in as new at its start; seeing both tabs clears them.
    r.Click("Main/BtnCloset");
    r.Click("Closet/BtnSkins");
    r.Click("Closet/BtnBack");
    ASSERT_TRUE(screen._pNewHats().empty() && screen._pNewSkins().empty());
    // Unlocked while the screen is already up; the next show is what gathers them as new.
    PlayerData::SetHatUnlocked(eHat::Crown, true);
    PlayerData::SetSkinUnlocked(eSkin::Pink, true);
    r.rig.Show(kFrontEnd);
    kiln::GameObject* closet = r.rig.Find(kFrontEnd, "SafeArea/Main/BtnCloset");
    EXPECT_TRUE(closet->GetComponent<Pulser>()->enabled());

    r.Click("Main/BtnCloset");
    // The closet button stops pulsing once the closet is open, even though the new skin has not
    // been seen yet.
    EXPECT_FALSE(closet->GetComponent<Pulser>()->enabled());
    EXPECT_TRUE(screen._pNewHats().empty());
    EXPECT_EQ(screen._pNewSkins(), std::vector<eSkin>{eSkin::Pink});   // until the skins tab opens
    // Crown, entry 3, still pulses although the list of new hats is already empty.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(screen._pClosetHatButtons()[i]->_pIsPulsing(), i == 3) << i;
    EXPECT_FALSE(screen._pClosetHatButtons()[3]->_pIsLocked());
    r.Click("Closet/BtnSkins");
    EXPECT_TRUE(screen._pNewSkins().empty());
    EXPECT_TRUE(screen._pClosetSkinButtons()[2]->_pIsPulsing());
    r.Click("Closet/SkinsPanel/Skin3");   // wearing it stops the pulse
    EXPECT_FALSE(screen._pClosetSkinButtons()[2]->_pIsPulsing());
}

// Bad stored numbers are corrected for display and left as they are in the preferences, so showing
// the menu never rewrites a profile.
TEST(ScreenFrontEndTest, OutOfRangeStoredValuesShowSensiblyAndAreNotOverwritten) {
    FrontEndRig r;
    FrontEndRig::PlayedBefore();
    kiln::PlayerPrefs::SetInt("PlayerHat", 99);
    kiln::PlayerPrefs::SetInt("PlayerXp", -50);
    kiln::PlayerPrefs::SetInt("PlayerLevel", 500);
    kiln::PlayerPrefs::SetInt("TournamentComplete_Nowhere", 1);
    kiln::test::LogCapture log;
    r.rig.Show(kFrontEnd);
    EXPECT_TRUE(r.MainShown());
    XPBar* bar = r.rig.Find(kFrontEnd, "SafeArea/Main/XPBar")->GetComponent<XPBar>();
    EXPECT_EQ(bar->_pPlayerLevel(), 500);
    // The stored -50 is shown as 0, while the level of 500 is passed on unchanged.
    EXPECT_EQ(bar->_pXp(), 0);
    EXPECT_EQ(r.rig.Find(kFrontEnd, "SafeArea/Main/XPBar/Bar/Xp")->GetComponent<kiln::Text>()->text(), "0/9999999");
    // Hat 99 matches no button, and the None button is not picked in its place.
    for (const auto& button : r.Screen()._pClosetHatButtons()) EXPECT_FALSE(button->_pIsSelected());
    // Gives a delayed write time to happen before the stored values are compared.
    r.rig.world.Step(30);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerHat"), 99);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), -50);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerLevel"), 500);

    // Still playable: a hat can be worn, play leads on.
    r.Click("Main/BtnCloset");
    r.Click("Closet/HatsPanel/Hat2");
    // A choice by the player still replaces the bad value.
    EXPECT_EQ(PlayerData::_pHat(), eHat::Cap);
}

TEST(ScreenFrontEndTest, TheNameFieldStoresEveryChange) {
    FrontEndRig r;
    FrontEndRig::PlayedBefore();
    PlayerData::_pName("Ada");
    r.rig.Show(kFrontEnd);
    auto* field = r.rig.Find(kFrontEnd, "SafeArea/Main/Name")->GetComponent<kiln::InputField>();
    EXPECT_EQ(field->text(), "Ada");
    // Read back without stepping a frame, so the name has to be stored as part of the change
    // itself.
    field->SetText("Grace");
    EXPECT_EQ(kiln::PlayerPrefs::GetString("PlayerName"), "Grace");
}

}  // namespace
