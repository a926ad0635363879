/*
 * Checks the autoplay helper that lets a bot drive the player's racer, along with its scene-name
 * lookup and its result line. The first test builds a small race, hands the player over, steps
 * until the game is over, then reads the tournament's statics before and after destroying the
 * controller. The other two tests need no race: they pass plain values in and compare what comes
 * out.
 */
#include "game/autoplay/StageAutoplay.h"

#include "game/character/Character.h"
#include "game/character/ICharacterInput.h"
#include "game/input/AIInput.h"
#include "game/input/AISettings.h"
#include "game/race/GameController.h"
#include "game/tournament/TournamentManager.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include "tests/game/race/RaceScene.h"

namespace {

using race_test::BuildRace;
using race_test::RaceScene;

TEST(StageAutoplayTest, ABotDrivesThePlayersRacerOverTheLineAndTheRaceSettles) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 4, .stageIndex = 1});
    kiln::GameObject* ground = kiln::GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    // The walkable box has the same size as the slab's collider in BuildRace, so the pilot can
    // plan over all the ground the racers stand on.
    ground->AddComponent<kiln::NavMeshSourceGeometry>()->AddBox({}, {60, 1, 100});
    world.CreateObject("Surface").AddComponent<kiln::NavMeshSurface>();
    world.Step();
    ASSERT_TRUE(scene.controller->_pIsRaceStarted());

    ASSERT_TRUE(StageAutoplay::HandPlayerToBot(*scene.controller));
    Character* player = RaceScene::Player();
    auto* pilot = dynamic_cast<AIInput*>(player->_pInput());
    ASSERT_NE(pilot, nullptr);
    EXPECT_TRUE(pilot->enabled());
    EXPECT_EQ(pilot->_pSkillLevel(), eSkillLevel::Normal);
    EXPECT_EQ(pilot->gameObject().name(), "Autopilot");

    // The run is up to 30 units along z, from the grid at 0 to the finish line; on a timeout the
    // message shows where the racer got stuck.
    ASSERT_TRUE(world.StepUntil([&] { return scene.controller->_pIsGameOver(); }, 1500)) << player->transform().position().ToString();
    EXPECT_TRUE(TournamentManager::_pDidPlayerQualify());
    EXPECT_EQ(GameController::_pPlayerPositionZeroBased(), 0);   // the bots stood still
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("PlayerXp"), 100);

    // The three bots never cross the line, so the counts below are read only after the controller
    // is gone, when the whole field must be settled.
    kiln::DestroyImmediate(&scene.controller->gameObject());
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 4);   // 4 places, 4 racers
    EXPECT_TRUE(TournamentManager::_pEntrantsStillRacingInCurrentStage().empty());
}

TEST(StageAutoplayTest, StageScenesAreFoundByName) {
    kiln::test::World world;
    struct Case {
        const char* scene;
        bool found;
        eTournament tournament;
        int stage;
    };
    const Case cases[] = {
        {"Ballmageddon_Stage1", true, eTournament::Ballmageddon, 0},
        {"HoleyPoley_Stage5", true, eTournament::HoleyPoley, 4},
        {"Boot", false, eTournament::WallDash, 0},
        {"", false, eTournament::WallDash, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Both outputs restart for each case, so an unknown or empty name must leave them at
        // WallDash and 0. Stage numbers in names count from one and the result from zero:
        // HoleyPoley_Stage5 gives 4.
        eTournament id = eTournament::WallDash;
        int stage = 0;
        EXPECT_EQ(StageAutoplay::FindStage(c.scene, id, stage), c.found);
        EXPECT_EQ(id, c.tournament);
        EXPECT_EQ(stage, c.stage);
    }
}

TEST(StageAutoplayTest, TheResultLineNamesEveryFigure) {
    StageAutoplay::Result r;
    r.scene = "Ballmageddon_Stage1";
    r.seed = 7;
    r.place = 3;
    r.qualified = true;
    // The line prints seconds with two decimals, so 41.5 must read 41.50.
    r.raceSeconds = 41.5f;
    r.livesLeft = 2;
    r.xpAwarded = 65;
    EXPECT_EQ(r.ToLine(), "stage scene=Ballmageddon_Stage1 seed=7 place=3 result=qualified time=41.50 lives=2 xp=65 end=gameover");
}

}  // namespace
