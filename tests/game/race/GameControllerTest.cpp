/*
 * Plays whole race stages through a scripted scene and checks how the controller ends them: who
 * qualifies, who is eliminated, what the player earns and when control is handed over. The helpers
 * move a racer across the line or below the course and then step the world, which lets triggers,
 * delays and rankings run. Outcomes are read from the controller, the static tournament state and
 * the stored preferences. Destroying the controller stands for closing the scene and settles the
 * entrants still racing, so it comes last in the tests that use it.
 */
#include "game/race/GameController.h"

#include "game/character/Character.h"
#include "game/profile/PlayerData.h"
#include "game/tournament/TournamentManager.h"

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include "game/camera/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/game/race/RaceScene.h"

namespace {

using race_test::BuildRace;
using race_test::RaceScene;
using race_test::SceneOptions;

// The finish line of the test scene lies at this z.
constexpr float kFinishZ = 30.0f;

void StepSeconds(kiln::test::World& world, float seconds) { world.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

// Crosses the finish line and waits out the bots' report delay.
void Finish(kiln::test::World& world, Character& c, float x = 0.0f) {
    c.Teleport({x, 0.0f, kFinishZ});
    // 0.4 s is longer than the bots' delay of 0.3 s, so on return the result has been reported.
    StepSeconds(world, 0.4f);
}

void Fall(kiln::test::World& world, Character& c) {
    // -60 is below the kill height, and the steps that follow let the fall be handled: a respawn,
    // or elimination when no life is left.
    c.Teleport({0.0f, -60.0f, 0.0f});
    world.Step(2);
}

// Compares shared pointers, so it finds this very entrant and not another one with the same name.
bool Contains(const EntrantList& list, const std::shared_ptr<Entrant>& e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// Every entrant of the stage is settled exactly once: qualified or eliminated.
void ExpectSettledOnce(const Tournament::Stage& stage, const EntrantList& entrants) {
    EXPECT_TRUE(stage._pEntrantsStillRacing().empty());
    for (const std::shared_ptr<Entrant>& e : entrants) {
        // Counting in both lists catches two errors at once: a sum of 0 is an entrant that was
        // forgotten, and 2 is one that was listed twice or in both lists.
        const int q = static_cast<int>(std::count(stage._pEntrantsQualified().begin(), stage._pEntrantsQualified().end(), e));
        const int x = static_cast<int>(std::count(stage._pEntrantsEliminated().begin(), stage._pEntrantsEliminated().end(), e));
        EXPECT_EQ(q + x, 1) << e->_name;
    }
}

TEST(GameControllerTest, SixteenRaceAndEightQualifyWhenTheEighthBotFinishes) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world);
    // The field is copied at the start, because the check after the race needs the complete list
    // whatever has happened to the tournament's own lists.
    const EntrantList entrants = TournamentManager::_pEntrantsRemaining();
    ASSERT_EQ(entrants.size(), 16u);
    world.Step();
    ASSERT_EQ(scene.controller->_pCharacterPositions().size(), 16u);
    ASSERT_TRUE(scene.controller->_pIsRaceStarted());
    int gameOvers = 0;
    kiln::Subscription s = scene.controller->_OnGameOver.Subscribe([&] { ++gameOvers; });

    std::vector<Character*> bots = RaceScene::Bots();
    ASSERT_EQ(bots.size(), 15u);
    for (int i = 0; i < 8; ++i) {
        // The bots cross 3 apart, at x = -14, -11 and so on up to 7, so that they do not land on
        // one another.
        Finish(world, *bots[static_cast<std::size_t>(i)], -14.0f + 3.0f * static_cast<float>(i));
        // The eighth finisher takes the last place and ends the race; before that the count must
        // stay at 0, and it must never reach 2.
        EXPECT_EQ(gameOvers, i == 7 ? 1 : 0) << "after finisher " << i;
    }
    const Tournament::Stage& stage = TournamentManager::_pActiveTournament()->_pCurrentStage();
    EXPECT_EQ(stage._pEntrantsQualified().size(), 8u);
    // The qualified list keeps the order of arrival.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(stage._pEntrantsQualified()[static_cast<std::size_t>(i)], bots[static_cast<std::size_t>(i)]->_pEntrant());
    ExpectSettledOnce(stage, entrants);
    Character* player = RaceScene::Player();
    // The player never crossed the line but counts as finished because the race is over for them.
    // Whether they qualified is a separate question, answered by the next check.
    EXPECT_TRUE(player->_pHasFinished());
    EXPECT_FALSE(TournamentManager::_pDidPlayerQualify());
    EXPECT_EQ(GameController::_pLastXpRewarded(), 15);   // the not-finishing reward
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), 15);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("cpglit"), 0);

    // The scene closes: nothing changes, and the controller is gone.
    kiln::DestroyImmediate(&scene.controller->gameObject());
    // The places were settled at game over, so closing the scene must not settle them a second
    // time.
    ExpectSettledOnce(stage, entrants);
    EXPECT_EQ(stage._pEntrantsQualified().size(), 8u);
    EXPECT_EQ(GameController::_pInstance(), nullptr);
}

TEST(GameControllerTest, ThreeLivesTwoRespawnsAndTheThirdFallEliminates) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 4, .stageIndex = 1});
    world.Step();
    Character* player = RaceScene::Player();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(scene.controller->_pPlayerLives(), 3);
    int lost = 0;
    kiln::Subscription s = scene.controller->_OnPlayerLostLife.Subscribe([&] { ++lost; });

    // The first two falls cost a life and give control back. The third leaves none, ends the game
    // and eliminates the player.
    for (int fall = 1; fall <= 2; ++fall) {
        Fall(world, *player);
        SCOPED_TRACE(fall);
        EXPECT_EQ(scene.controller->_pPlayerLives(), 3 - fall);
        EXPECT_GT(player->transform().position().y, 0.0f);   // back on the course, 5 above its start
        EXPECT_TRUE(player->_pInput()->enabled());
        EXPECT_FALSE(scene.controller->_pIsGameOver());
    }
    Fall(world, *player);
    // The event also fires for the last life, so three falls give three calls although only two
    // respawns follow.
    EXPECT_EQ(lost, 3);
    EXPECT_EQ(scene.controller->_pPlayerLives(), 0);
    EXPECT_TRUE(scene.controller->_pIsGameOver());
    EXPECT_LT(player->transform().position().y, Character::KILL_Y);   // frozen below the course
    EXPECT_FALSE(player->_pInput()->enabled());
    EXPECT_TRUE(Contains(TournamentManager::_pEntrantsEliminatedInCurrentStage(), player->_pEntrant()));
    EXPECT_EQ(GameController::_pLastXpRewarded(), 15);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), 15);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("cpglit"), 0);
    // The player still lies below the kill height. A second of further steps must not count that
    // as more falls.
    StepSeconds(world, 1.0f);
    EXPECT_FALSE(player->_pInput()->enabled());
    EXPECT_EQ(lost, 3);
}

TEST(GameControllerTest, ALeadingFinisherGetsTheFirstRewardAndTheFinalMarksTheTournament) {
    struct Case {
        const char* name;
        int stageIndex;
        int entrants;
        bool tournamentComplete;
    };
    const Case cases[] = {{"first stage", 0, 4, false}, {"final stage", 4, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new world also starts with fresh preferences: both cases expect a total of 100, and
        // the second would read 200 if the first reward were still stored.
        kiln::test::World world;
        RaceScene scene = BuildRace(world, {.entrants = c.entrants, .stageIndex = c.stageIndex});
        world.Step();
        Character* player = RaceScene::Player();
        Finish(world, *player);
        EXPECT_TRUE(scene.controller->_pIsGameOver());
        EXPECT_EQ(GameController::_pPlayerPositionZeroBased(), 0);
        EXPECT_TRUE(TournamentManager::_pDidPlayerQualify());
        EXPECT_EQ(GameController::_pLastXpRewarded(), 100);
        EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), 100);
        EXPECT_EQ(kiln::PlayerPrefs::GetInt("cpglit"), 1);
        // Winning a stage is not enough to mark the tournament as complete. Only the case at stage
        // index 4 stores the flag.
        EXPECT_EQ(kiln::PlayerPrefs::GetInt("TournamentComplete_Ballmageddon"), c.tournamentComplete ? 1 : 0);
    }
}

TEST(GameControllerTest, AFinishedPlayerNeitherLosesLivesNorRegainsControl) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 4, .stageIndex = 1});
    world.Step();
    Character* player = RaceScene::Player();
    Finish(world, *player);
    ASSERT_TRUE(scene.controller->_pIsGameOver());
    // Remembers the total after the finishing reward, so that a second payment caused by the fall
    // or the late start would show.
    const int xp = kiln::PlayerPrefs::GetInt("PlayerXp");

    Fall(world, *player);
    StepSeconds(world, 0.5f);
    // After a finish a fall costs nothing: all three lives remain and the input stays off.
    EXPECT_EQ(scene.controller->_pPlayerLives(), 3);
    EXPECT_FALSE(player->_pInput()->enabled());
    scene.controller->StartRace();   // a late start hands nobody control back
    EXPECT_FALSE(player->_pInput()->enabled());
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), xp);
    EXPECT_TRUE(TournamentManager::_pDidPlayerQualify());
}

TEST(GameControllerTest, WhenThePlacesRunOutEveryoneElseIsEliminatedAndLateBotsChangeNothing) {
    // Stage 4 of the tournament (index 3) has 2 places; 4 race.
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 4, .stageIndex = 3});
    world.Step();
    int gameOvers = 0;
    kiln::Subscription s = scene.controller->_OnGameOver.Subscribe([&] { ++gameOvers; });
    std::vector<Character*> bots = RaceScene::Bots();
    ASSERT_EQ(bots.size(), 3u);

    // One of the two places is still free after this bot, so the race goes on. The next finisher
    // takes the other one and ends it.
    Finish(world, *bots[0], -5.0f);
    EXPECT_EQ(gameOvers, 0);
    Finish(world, *bots[1], 0.0f);
    EXPECT_EQ(gameOvers, 1);
    // Neither of these two has crossed the line. Running out of places marks them as finished and
    // eliminates them in the same moment.
    for (Character* c : {bots[2], RaceScene::Player()}) {
        EXPECT_TRUE(c->_pHasFinished());
        EXPECT_TRUE(Contains(TournamentManager::_pEntrantsEliminatedInCurrentStage(), c->_pEntrant()));
    }
    // The bot was eliminated before it crossed, so it neither takes a third place nor leaves the
    // eliminated list.
    Finish(world, *bots[2], 5.0f);   // too late: already out
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 2);
    EXPECT_TRUE(Contains(TournamentManager::_pEntrantsEliminatedInCurrentStage(), bots[2]->_pEntrant()));
}

TEST(GameControllerTest, ABotFinishingAfterThePlayersGameOverTakesAFreePlace) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 4, .stageIndex = 1});   // 4 places
    world.Step();
    int gameOvers = 0;
    kiln::Subscription s = scene.controller->_OnGameOver.Subscribe([&] { ++gameOvers; });
    Character* player = RaceScene::Player();
    // Three falls use up the player's lives, which ends the game for the player while the stage
    // still has free places.
    for (int i = 0; i < 3; ++i) Fall(world, *player);
    ASSERT_EQ(gameOvers, 1);
    Character* bot = RaceScene::Bots()[0];
    Finish(world, *bot);
    EXPECT_EQ(gameOvers, 1);
    // The place is granted although the game over has already happened, and the event is not
    // raised a second time.
    EXPECT_TRUE(Contains(TournamentManager::_pActiveTournament()->_pCurrentStage()._pEntrantsQualified(), bot->_pEntrant()));
}

TEST(GameControllerTest, SceneCloseSettlesTheRestByTheLatestRanking) {
    // Stage 3 (index 2) has 3 places; 5 race and nobody finishes.
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 5, .stageIndex = 2});
    world.Step();
    const EntrantList entrants = TournamentManager::_pEntrantsRemaining();
    std::vector<Character*> racers;
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) racers.push_back(ref.Get());
    const float z[] = {3.0f, 12.0f, 6.0f, 15.0f, 9.0f};   // ranking: 3, 1, 4, 2, 0
    // The racers are 3 apart in x as well as in z. They do not overlap, and small movements before
    // the next ranking do not change the order.
    for (std::size_t i = 0; i < racers.size(); ++i) racers[i]->Teleport({static_cast<float>(i) * 3.0f, 0.0f, z[i]});
    // Waits longer than the ranking interval of 0.25 s. The scene is settled by the latest
    // ranking, so closing it earlier could use the order from before the teleports.
    StepSeconds(world, 0.3f);
    ASSERT_EQ(scene.controller->_pCharacterPositions().front().Get(), racers[3]);

    kiln::DestroyImmediate(&scene.controller->gameObject());
    const Tournament::Stage& stage = TournamentManager::_pActiveTournament()->_pCurrentStage();
    // Depths 15, 12 and 9 take the three places in that order; 6 and 3 are eliminated.
    ASSERT_EQ(stage._pEntrantsQualified().size(), 3u);
    EXPECT_EQ(stage._pEntrantsQualified()[0], racers[3]->_pEntrant());
    EXPECT_EQ(stage._pEntrantsQualified()[1], racers[1]->_pEntrant());
    EXPECT_EQ(stage._pEntrantsQualified()[2], racers[4]->_pEntrant());
    EXPECT_EQ(stage._pEntrantsEliminated().size(), 2u);
    ExpectSettledOnce(stage, entrants);
}

TEST(GameControllerTest, APlayerQualifiedBeyondThePlacesPushesOneBotOutAtSceneClose) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 3, .stageIndex = 3});   // 2 places
    world.Step();
    const EntrantList entrants = TournamentManager::_pEntrantsRemaining();
    std::vector<Character*> bots = RaceScene::Bots();
    Finish(world, *bots[0], -5.0f);
    Finish(world, *bots[1], 5.0f);
    // The two bots have filled both places, so the player is out at this point. Qualifying the
    // player afterwards brings the count to 3, one more than the stage allows.
    ASSERT_FALSE(TournamentManager::_pDidPlayerQualify());
    TournamentManager::QualifyEntrant(RaceScene::Player()->_pEntrant());   // as a reward video does
    ASSERT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 3);

    kiln::DestroyImmediate(&scene.controller->gameObject());
    const Tournament::Stage& stage = TournamentManager::_pActiveTournament()->_pCurrentStage();
    // Closing the scene brings the count back to 2. The player keeps the place and a bot gives one
    // up; the final check makes sure that this bot is listed as eliminated and not lost.
    EXPECT_EQ(stage._pEntrantsQualified().size(), 2u);
    EXPECT_TRUE(stage._pDidPlayerQualify());
    ExpectSettledOnce(stage, entrants);
}

TEST(GameControllerTest, RanksByTorsoDepthEveryQuarterSecond) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 3, .stageIndex = 2});
    world.Step();
    int rankings = 0;
    kiln::Subscription s = scene.controller->_OnCharacterPositionsUpdated.Subscribe([&] { ++rankings; });
    Character* player = RaceScene::Player();
    std::vector<Character*> bots = RaceScene::Bots();
    bots[0]->Teleport({-4, 0, 10});
    player->Teleport({0, 0, 5});
    bots[1]->Teleport({4, 0, 1});
    StepSeconds(world, 1.0f);
    // One second holds four intervals of 0.25 s. The range from 3 to 5 allows for where in an
    // interval the counting began, while ranking on every step would give about 50.
    EXPECT_GE(rankings, 3);   // every 0.25 s, not every frame
    EXPECT_LE(rankings, 5);
    const auto& ranking = scene.controller->_pCharacterPositions();
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_EQ(ranking[0].Get(), bots[0]);
    EXPECT_EQ(ranking[1].Get(), player);
    EXPECT_EQ(ranking[2].Get(), bots[1]);
    // Depth 5 lies between 10 and 1, which is index 1 when counted from zero.
    EXPECT_EQ(GameController::_pPlayerPositionZeroBased(), 1);
}

TEST(GameControllerTest, GameOverWithoutARankedPlayerGivesTheNotFinishingReward) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 3, .stageIndex = 2});
    world.Step();
    Character* player = RaceScene::Player();
    // The player is qualified before being removed, which shows that the reward follows the
    // ranking position: with -1 it is 15, even for a qualified entrant.
    TournamentManager::QualifyEntrant(player->_pEntrant());
    kiln::DestroyImmediate(&player->gameObject());   // no player in the next ranking
    // No step runs here, so the ranking without the player has to be made by hand before the game
    // over reads it.
    scene.controller->UpdateCharacterPositions();
    ASSERT_EQ(GameController::_pPlayerPositionZeroBased(), -1);
    scene.controller->GameOver();
    EXPECT_EQ(GameController::_pLastXpRewarded(), 15);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), 15);
}

TEST(GameControllerTest, StaticsOfTheRaceStartAndTheLastChanceFlag) {
    kiln::test::World world;
    // These values must be in place before the race is built, because it takes its snapshot of
    // level and experience at the start. The flag is set as well, to show that it gets cleared.
    PlayerData::_pPlayerLevel(2);
    PlayerData::_pXp(40);
    GameController::_pDoAwardLastChanceBonus(true);
    RaceScene scene = BuildRace(world, {.entrants = 2});   // StartTournament clears the flag
    EXPECT_FALSE(GameController::_pDoAwardLastChanceBonus());
    EXPECT_EQ(GameController::_pPlayerLevelOnLevelStart(), 2);
    EXPECT_EQ(GameController::_pPlayerXpOnLevelStart(), 40);
    EXPECT_EQ(GameController::_pInstance(), scene.controller);
}

// ---- intro ------------------------------------------------------------------

// A race camera, both overview anchors 45 apart (a 2.25 s pan at 20 per second).
RaceScene BuildIntroRace(kiln::test::World& world) {
    // The camera exists before the race is built, so the intro has something to pan. The tests
    // that skip the intro do without one.
    kiln::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<kiln::Camera>();
    cam.AddComponent<CameraController>();
    return BuildRace(world, {.entrants = 2, .skipIntro = false});
}

TEST(GameControllerTest, APressCutsTheIntroShort) {
    struct Case {
        const char* name;
        int pressAtFrame;   // -1: no press
        float minSeconds, maxSeconds;
    };
    // Untouched: 1 s hold, 2.25 s pan, 2.5 s of pop-in: about 5.75 s. A press in
    // the hold ends it and leaves 0.5 s of pan; a press mid-pan finishes it within 0.5 s.
    const Case cases[] = {
        {"no press", -1, 5.6f, 5.95f},
        {"press in the hold", 5, 3.0f, 3.3f},
        {"press in the pan", 100, 4.6f, 4.95f},
    };
    // A press at step 5 comes at 0.1 s and leaves 0.5 s of pan and 2.5 s of pop-in: about 3.1 s. A
    // press at step 100 comes at 2 s, one second into the pan, and gives at most 2 + 0.5 + 2.5 = 5
    // s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        RaceScene scene = BuildIntroRace(world);
        for (Character* bot : RaceScene::Bots()) EXPECT_FALSE(bot->_pInput()->enabled());
        int frame = 0;
        const float start = kiln::Time::time();
        const bool started = world.StepUntil([&] {
            // The button goes down for one step and up in the next, so the intro sees a single
            // press. With -1 nothing is ever pressed.
            if (frame == c.pressAtFrame) world.input().PressMouse(0);
            if (frame == c.pressAtFrame + 1) world.input().ReleaseMouse(0);
            ++frame;
            return scene.controller->_pIsRaceStarted();
        });
        ASSERT_TRUE(started);
        const float seconds = kiln::Time::time() - start;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        for (Character* bot : RaceScene::Bots()) EXPECT_TRUE(bot->_pInput()->enabled());
    }
}

TEST(GameControllerTest, AnInGameScreenTakesTheCueAndStartsTheRaceItself) {
    kiln::test::World world;
    int cues = 0;
    // Returning true tells the controller that somebody else will start the race. The hook is set
    // before the race is built, so it is there when the pan ends.
    GameController::SetCameraPanFinishedHook([&] {
        ++cues;
        return true;
    });
    RaceScene scene = BuildIntroRace(world);
    // The untouched intro lasts about 5.75 s. After 8 s the cue must have come exactly once, with
    // the race still waiting.
    StepSeconds(world, 8.0f);
    EXPECT_EQ(cues, 1);
    EXPECT_FALSE(scene.controller->_pIsRaceStarted());
    int starts = 0;
    kiln::Subscription s = scene.controller->_OnStartRace.Subscribe([&] { ++starts; });
    scene.controller->StartRace();   // the countdown's "GO!"
    // The second call finds the race already started and must not raise the start event again.
    scene.controller->StartRace();
    EXPECT_TRUE(scene.controller->_pIsRaceStarted());
    EXPECT_EQ(starts, 1);
}

}  // namespace
