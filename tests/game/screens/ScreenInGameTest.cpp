/*
 * Plays races in a simulated world and checks what the in-game screen shows from the intro until
 * the player leaves the race. A rig builds the race, the tests raise events and button clicks
 * directly, and stepping the world lets delays, animations and screen flows advance in between.
 * The offer tests share one path: the race ends without the player qualifying, a panel opens and
 * freezes game time, an answer is given, and the leaving state is followed until it ends or a
 * replay starts. Tournament state is reached through static calls, so each case builds a new rig
 * before it uses that state.
 */
#include "game/screens/ingame/ScreenInGame.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/SdfText.h"

#include "game/data/GameData.h"
#include "game/hud/ThreeLayerText.h"
#include "game/race/GameController.h"
#include "game/tournament/TournamentManager.h"
#include "services/ads/AdFacade.h"
#include "services/localisation/LocalisationFacade.h"
#include "services/time/InternetTime.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/hud/RaceRig.h"
#include "tests/services/ads/ScriptedAdSystem.h"

namespace {

using hudtest::Child;
using hudtest::ChildComponent;
using kiln::LogType;

constexpr float kFrame = 0.02f;

// Converts seconds to a number of world steps. The added half rounds to the nearest step, because
// a float quotient can land just below a whole number and the cast would then drop a step: 0.1 s
// gives 5 + 0.5, cut to 5.
int Frames(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }

TEST(ScreenInGameTest, PlaceTextsByFinishingPosition) {
    struct Case {
        const char* language;
        // Counted from zero: 0 is the winner and 10 reads as eleventh.
        int position;
        const char* text;
    };
    const Case cases[] = {
        {"EN", 0, "You Win!"},   {"EN", 1, "2nd Place!"},  {"EN", 2, "3rd Place!"},  {"EN", 3, "4th Place"},
        {"EN", 10, "11th Place"}, {"EN", 20, "21th Place"}, {"EN", 21, "22th Place"}, {"FR", 0, "Victoire !"},
        {"FR", 10, "11e place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.position));
        // Built anew for each row and before the language is chosen, so that no row depends on the
        // screen texts left by the row before.
        hudtest::InGameScreenRig rig;
        ASSERT_NE(rig.screen, nullptr);
        LocalisationFacade::Instance().SetLanguage(c.language);
        EXPECT_EQ(rig.screen->PlaceText(c.position), c.text);
    }
}

// The first show localises the texts again; the percentage must survive it.
TEST(ScreenInGameTest, TheLastChanceTextShowsTheBonusPercentage) {
    hudtest::InGameScreenRig rig;
    rig.w.Begin();
    rig.Show();
    auto* text = ChildComponent<kiln::SdfText>(rig.Root(), "SafeArea/LastChance/Text");
    ASSERT_NE(text, nullptr);
    // The expected number comes from the game data, so a retuned bonus changes both sides of the
    // comparison together.
    EXPECT_EQ(text->text(), "Last chance! +" + std::to_string(GameData::_pInstance()->_pLastChancePercentBonus()) + "% XP");
    // The panel is still hidden here, so the text above was read from an inactive object; the
    // lookup helpers have to reach those too.
    EXPECT_FALSE(Child(rig.Root(), "SafeArea/LastChance")->activeSelf());
}

// The intro has handed over to the screen (countdown and lives showing).
void RunIntro(hudtest::RaceRig& race) {
    race.Begin();
    // At 0.02 s a step, 400 steps allow 8 s for the intro. A failed ASSERT leaves only this
    // helper, and the calling test goes on; the macro also requires the helper to return void.
    ASSERT_TRUE(race.screen.w.world.StepUntil([&] { return Child(race.screen.Root(), "SafeArea/Lives")->activeSelf(); }, 400));
}

TEST(ScreenInGameTest, TheLivesShowTheFallsHalfASecondLaterAndTheLastFallHidesThem) {
    // The intro is kept here because the lives appear as part of its handover to the screen.
    hudtest::RaceRig race(2, /*skipIntro=*/false);
    RunIntro(race);
    kiln::test::World& world = race.screen.w.world;
    auto* count = ChildComponent<kiln::SdfText>(race.screen.Root(), "SafeArea/Lives/Count");
    auto* lives = ChildComponent<kiln::Animation>(race.screen.Root(), "SafeArea/Lives");
    Character* player = race.Player();
    ASSERT_NE(count, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(count->text(), "3");
    EXPECT_TRUE(lives->IsPlaying(ScreenInGame::LIVES_ANIM_NAME__SHOW));
    world.Step(Frames(3.5f));   // into the race

    // The counter starts at 3, so two falls bring it to 2 and then 1. The third is handled after
    // the loop because it ends the race instead of lowering the number.
    for (const std::string shownAfter : {"2", "1"}) {
        SCOPED_TRACE(shownAfter);
        // Raising the event stands in for a real fall, so the test needs no physics and knows the
        // exact step from which the delay runs.
        player->_OnFell.Invoke(*player);
        // The two waits bracket the delay: after about 0.45 s the old number must still stand, and
        // 0.1 s later the new one must be there. An update made at once would fail the first
        // check, a late one the second.
        world.Step(Frames(0.45f));
        EXPECT_NE(count->text(), shownAfter) << "shown before half a second";
        world.Step(Frames(0.1f));
        EXPECT_EQ(count->text(), shownAfter);
        EXPECT_TRUE(lives->IsPlaying(ScreenInGame::LIVES_ANIM_NAME__LOST_LIFE));
        // Moves well past the delayed update, so the next fall is measured from a settled counter.
        world.Step(Frames(1.0f));
    }

    player->_OnFell.Invoke(*player);   // the last life: out of the race
    EXPECT_TRUE(race.controller->_pIsGameOver());
    EXPECT_TRUE(lives->IsPlaying(ScreenInGame::LIVES_ANIM_NAME__HIDE));
    EXPECT_FALSE(Child(race.screen.Root(), "SafeArea/DPad")->activeSelf()) << "no drag stick after the race";
    // Twice the half-second delay: had this fall queued a counter update like the others, it would
    // have arrived by now.
    world.Step(Frames(1.0f));
    EXPECT_EQ(count->text(), "1") << "the last fall leaves the counter";
    EXPECT_FALSE(lives->IsPlaying(ScreenInGame::LIVES_ANIM_NAME__LOST_LIFE));
    EXPECT_TRUE(Child(race.screen.Root(), "SafeArea/Outcome/BannerLose")->activeSelf());
}

// A player who finishes second with places left sees the win banner reading "2nd Place!".
TEST(ScreenInGameTest, AQualifiedPlayerSeesTheWinBannerWithItsPlace) {
    hudtest::RaceRig race(2);
    race.Begin();
    kiln::test::World& world = race.screen.w.world;
    // The race has to be running before its order is changed by the teleport below.
    world.Step(2);
    Character* player = race.Player();
    ASSERT_NE(player, nullptr);
    // Race order follows position on the track, so moving the player back makes the bot first and
    // the player second, position 1, which is worded "2nd Place!".
    player->Teleport({0, 0, -10});   // behind the bot
    // Reports the finish directly; the player does not have to run to the line.
    race.controller->OnCharacterReachedFinishLine(*player);
    ASSERT_TRUE(race.controller->_pIsGameOver());
    ASSERT_TRUE(TournamentManager::_pDidPlayerQualify());
    EXPECT_TRUE(Child(race.screen.Root(), "SafeArea/Outcome/BannerWin")->activeSelf());
    EXPECT_FALSE(Child(race.screen.Root(), "SafeArea/Outcome/BannerLose")->activeSelf());
    EXPECT_EQ(ChildComponent<ThreeLayerText>(race.screen.Root(), "SafeArea/Outcome/BannerWin/Place")->_pText(), "2nd Place!");

    // No offer for a qualifier: the interstitial's turn (no ad service here), then the move.
    ASSERT_TRUE(world.StepUntil([&] { return race.screen.screen->_pIsLeavingRace(); }, Frames(2.0f)));
    // Checked once leaving has begun, when an offer would already have had its chance to open. The
    // time scale of 1 confirms that nothing froze the race on the way.
    EXPECT_FALSE(race.screen.screen->_pIsOfferOpen());
    EXPECT_FLOAT_EQ(kiln::Time::timeScale(), 1.0f);
    EXPECT_EQ(race.log.Count(LogType::Error, "No AdFacade instance"), 1);
    // The leaving state turns on and later off again, so it is awaited twice: first its start,
    // then its end.
    ASSERT_TRUE(world.StepUntil([&] { return !race.screen.screen->_pIsLeavingRace(); }, Frames(3.0f)));
    // The returned count is dropped, so this line does not assert how often the message came.
    race.log.Count(LogType::Error, "\"EliminationScene\" is not in the build");
}

// An ad facade with one scripted adapter, as the boot scene has it.
struct Ads {
    explicit Ads(kiln::test::World& world) {
        kiln::GameObject& clock = world.CreateObject("InternetTime");
        // The object is inactive while the component is added and its fields are set, so the clock
        // first becomes active with the manual start and device time already in place.
        clock.SetActive(false);
        auto* internetTime = clock.AddComponent<PelkoEngine::InternetTime>();
        internetTime->_initType = PelkoEngine::EInitializeType::MANUAL;
        internetTime->_useDeviceTime = true;
        clock.SetActive(true);
        kiln::DontDestroyOnLoad(&clock);
        kiln::GameObject& root = world.CreateObject("AdFacade");
        kiln::DontDestroyOnLoad(&root);   // as the boot scene keeps it
        auto* facade = root.AddComponent<PelkoEngine::Ads::AdFacade>();
        kiln::GameObject& child = world.CreateObject("Adapter");
        // The adapter is placed under the facade before initialisation starts. Only the root is
        // marked to survive scene loads; the adapter belongs to its hierarchy.
        child.transform().SetParent(&root.transform());
        adapter = child.AddComponent<ads_test::ScriptedAdSystem>();
        facade->OnStartInitialising();
    }
    // Plays the callbacks of one rewarded video in order: shown, completed if it ran to the end,
    // closed. Closing without the completed call is what makes a video count as abandoned.
    void Watch(bool toTheEnd) {
        adapter->OnRewardVideoAdShown();
        if (toTheEnd) adapter->OnRewardVideoAdCompleted();
        adapter->OnRewardVideoAdClosed();
    }
    // Borrowed pointer: the world's object owns the adapter, so it must not be used after the rig
    // holding that world is gone.
    ads_test::ScriptedAdSystem* adapter = nullptr;
};

// Invokes the button's click event without any pointer input, so it does not prove that the button
// is visible or enabled. A wrong path fails here with the path in the message.
void Click(kiln::GameObject& root, const std::string& path) {
    auto* button = ChildComponent<kiln::Button>(root, path);
    ASSERT_NE(button, nullptr) << path;
    button->onClick().Invoke();
}

// The player is out; the outcome plays, then the offer freezes the race.
void WaitForOffer(hudtest::RaceRig& race, const char* panel) {
    // Ends the race while the player has not finished, which leaves the player unqualified, the
    // condition for an offer.
    race.controller->GameOver();
    ASSERT_FALSE(TournamentManager::_pDidPlayerQualify());
    // Stops at the step in which the panel opens, so the freeze is checked right at the start of
    // the offer, not some time after it.
    ASSERT_TRUE(race.screen.w.world.StepUntil([&] { return Child(race.screen.Root(), panel)->activeSelf(); },
                                              Frames(3.0f)));
    EXPECT_FLOAT_EQ(kiln::Time::timeScale(), 0.0f);
    EXPECT_TRUE(race.screen.screen->_pIsOfferOpen());
}

// Each answer runs the same race up to the offer. Only the video watched to the end may qualify
// the player, but all four answers must unfreeze time, hide the panel and start the move out of
// the race.
TEST(ScreenInGameTest, TheSkipOfferFreezesTheRaceUntilAnsweredAndOnlyAWatchedVideoQualifies) {
    enum class Answer { No, YesWatched, YesClosedEarly, YesWithoutAds };
    struct Case {
        const char* name;
        Answer answer;
        bool qualifies;
    };
    const Case cases[] = {
        {"no", Answer::No, false},
        {"yes, watched to the end", Answer::YesWatched, true},
        {"yes, closed early", Answer::YesClosedEarly, false},
        {"yes, without an ad service", Answer::YesWithoutAds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hudtest::RaceRig race(3);
        std::unique_ptr<Ads> ads;
        // Without this the world has no ad facade, which is the fourth case: the yes answer then
        // logs one error and ends the offer without a reward.
        if (c.answer != Answer::YesWithoutAds) ads = std::make_unique<Ads>(race.screen.w.world);
        race.Begin();
        race.screen.w.world.Step(2);
        WaitForOffer(race, "SafeArea/SkipLevel");

        // Frozen: game time stands still while the offer waits.
        const float frozenAt = kiln::Time::time();
        // These steps advance frames but no game time, as the time scale is 0. Comparing the clock
        // before and after catches a freeze that is only partial.
        race.screen.w.world.Step(30);
        EXPECT_FLOAT_EQ(kiln::Time::time(), frozenAt);

        if (c.answer == Answer::No) {
            Click(race.screen.Root(), "SafeArea/SkipLevel/Card/BtnNo");
        } else {
            Click(race.screen.Root(), "SafeArea/SkipLevel/Card/BtnYes");
            // In the watched case this also shows that the late no cannot cancel the pending
            // video, since the player must still qualify.
            Click(race.screen.Root(), "SafeArea/SkipLevel/Card/BtnNo");   // a second answer is ignored
            if (ads) ads->Watch(c.answer == Answer::YesWatched);
            race.screen.w.world.Step(1);   // a video closed early is reported a frame later
        }
        if (c.answer == Answer::YesWithoutAds) {
            EXPECT_EQ(race.log.Count(LogType::Error, "No AdFacade instance"), 1);
        }
        EXPECT_FLOAT_EQ(kiln::Time::timeScale(), 1.0f);
        EXPECT_FALSE(Child(race.screen.Root(), "SafeArea/SkipLevel")->activeSelf());
        EXPECT_EQ(TournamentManager::_pDidPlayerQualify(), c.qualifies);
        EXPECT_TRUE(race.screen.screen->_pIsLeavingRace());
        EXPECT_TRUE(race.screen.w.world.StepUntil([&] { return !race.screen.screen->_pIsLeavingRace(); }, Frames(3.0f)));
        race.log.Count(LogType::Error, "\"EliminationScene\" is not in the build");
    }
}

TEST(ScreenInGameTest, TheFinalStageOffersAReplayThatRestartsTheFinal) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        // The third argument puts the race in the final, where the replay panel takes the place of
        // the skip panel.
        hudtest::RaceRig race(2, true, /*finalStage=*/true);
        Ads ads(race.screen.w.world);
        std::vector<std::string> loads;
        // Records the requested scene and screen instead of loading them, so a restart can be
        // checked without the real stage.
        TournamentManager::SetStageLoader([&](const std::string& scene, const std::string& screen) { loads.push_back(scene + " " + screen); });
        race.Begin();
        race.screen.w.world.Step(2);
        WaitForOffer(race, "SafeArea/Invade");
        EXPECT_FALSE(Child(race.screen.Root(), "SafeArea/SkipLevel")->activeSelf());
        // A mark on this tournament that a fresh one does not carry.
        TournamentManager::QualifyEntrant(TournamentManager::GetRandomNonPlayerEntrant());
        // Taking one qualifying place makes the old tournament recognisable: if the count is 0
        // after the answer, a new tournament replaced it.
        ASSERT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 1);

        Click(race.screen.Root(), "SafeArea/Invade/Card/BtnYes");
        ads.Watch(watched);
        race.screen.w.world.Step(1);
        EXPECT_FLOAT_EQ(kiln::Time::timeScale(), 1.0f);
        // A watched video restarts the final with one stage load and does not leave the race. A
        // video closed early loads nothing and takes the usual way out.
        if (watched) {
            EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 0) << "a fresh tournament";
            EXPECT_TRUE(TournamentManager::_pIsInFinalStage());
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads[0], "WallDash_Stage5 ScreenInGame");
            EXPECT_FALSE(race.screen.screen->_pIsLeavingRace());
        } else {
            EXPECT_TRUE(loads.empty());
            EXPECT_TRUE(race.screen.screen->_pIsLeavingRace());
            EXPECT_TRUE(race.screen.w.world.StepUntil([&] { return !race.screen.screen->_pIsLeavingRace(); }, Frames(3.0f)));
            race.log.Count(LogType::Error, "\"EliminationScene\" is not in the build");
        }
    }
}

// Without the elimination scene in the build the move still closes the race
// scene, so the stage is settled and the screen's flow ends.
// The shipped build list without "EliminationScene", for the run of one test.
void LoadSettingsWithoutTheEliminationScene() {
    // Loads a copy of the shipped settings with one scene removed, so the test follows the real
    // list in everything else. The shipped file itself is only read.
    const std::filesystem::path shipped =
        std::filesystem::path(kiln::Application::DefaultContentDirectory()) / "ProjectSettings.json";
    std::ifstream in(shipped);
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(in);
    auto& scenes = settings["scenes"];
    // Erasing returns the iterator after the removed entry, so the loop steps forward by hand only
    // when an entry stays; otherwise it would skip one.
    for (auto it = scenes.begin(); it != scenes.end();)
        it = *it == "EliminationScene" ? scenes.erase(it) : it + 1;
    // The process id keeps test processes running at the same time from writing to the same
    // temporary file.
    const std::filesystem::path trimmed = std::filesystem::temp_directory_path() /
                                          ("hatdash-settings-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is closed at the end of this statement, so the file is completely written
    // before it is loaded on the next line.
    std::ofstream(trimmed) << settings.dump();
    kiln::ProjectSettings::LoadFromFile(trimmed.string());
    std::filesystem::remove(trimmed);
}

TEST(ScreenInGameTest, WithoutTheEliminationSceneTheRaceSceneStillClosesAndSettles) {
    hudtest::RaceRig race(3);
    LoadSettingsWithoutTheEliminationScene();
    race.Begin();
    kiln::test::World& world = race.screen.w.world;
    world.Step(2);
    WaitForOffer(race, "SafeArea/SkipLevel");
    Click(race.screen.Root(), "SafeArea/SkipLevel/Card/BtnNo");
    // This reference turns false once the controller is destroyed, which later proves that the
    // race scene closed. It must be taken while the controller still lives.
    kiln::Ref<GameController> controller(race.controller);
    // The entrants are collected before the scene closes, because the racers they are read from go
    // with it. The shared pointers keep the entrants usable for the comparison afterwards.
    EntrantList racing;
    for (const kiln::Ref<Character>& racer : race.controller->_pCharacterPositions()) racing.push_back(racer->_pEntrant());
    ASSERT_EQ(racing.size(), 3u);
    ASSERT_TRUE(world.StepUntil([&] { return !race.screen.screen->_pIsLeavingRace(); }, Frames(3.0f)));

    EXPECT_EQ(race.log.Count(LogType::Error, "\"EliminationScene\" is not in the build"), 1);
    EXPECT_FALSE(controller) << "the race scene closed";
    // Read only after the move has ended. An entrant counts as settled when it no longer appears
    // in this list, whether it qualified or not.
    const EntrantList& stillRacing = TournamentManager::_pEntrantsStillRacingInCurrentStage();
    for (const std::shared_ptr<Entrant>& entrant : racing)
        EXPECT_EQ(std::count(stillRacing.begin(), stillRacing.end(), entrant), 0) << entrant->_name << " was not settled";
    EXPECT_FALSE(race.screen.screen->gameObject().activeSelf()) << "the screen's flow ended";
    EXPECT_FLOAT_EQ(kiln::Time::timeScale(), 1.0f);
}

}  // namespace
