/*
 * Runs the start grid, checkpoints, finish line and trophy inside a simulated world and checks
 * what they do to racers and to the tournament state. Most tests build a race, teleport characters
 * into a trigger and step the world, because crossings are noticed during steps and not by the
 * teleport itself. Markers that need linked fields are assembled on inactive objects and activated
 * last. Results are read both from the marker and from the static race and tournament state that
 * it feeds.
 */
#include "game/race/Checkpoint.h"
#include "game/race/CheckpointFlag.h"
#include "game/race/FinishLine.h"
#include "game/race/FinishLineTrophyModel.h"
#include "game/race/StartingGrid.h"

#include "game/character/Character.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include "tests/game/race/RaceScene.h"

namespace {

using race_test::BuildRace;
using race_test::RaceScene;
using race_test::RefTo;
using race_test::SetFields;

// One step is 0.02 s. Adding 0.5 before the cast rounds to the nearest count, since a quotient
// just below a whole number would otherwise lose a step: 0.5 s becomes 25 steps.
void StepSeconds(kiln::test::World& world, float seconds) { world.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

void ExpectNear(kiln::Vector3 actual, kiln::Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- starting grid ----------------------------------------------------------

TEST(StartingGridTest, EntrantIGoesToPointIOfTheGroupForTheFieldSize) {
    kiln::test::World world;
    BuildRace(world, {.entrants = 8});
    ASSERT_EQ(Character::_pAllCharacters().size(), 8u);
    const EntrantList& entrants = TournamentManager::_pEntrantsRemaining();
    // Each racer is looked up by its entrant, not by its position in the character list, so the
    // test ties entrant i to point i. The points start at x = -15 and lie 2 apart, which puts the
    // eighth racer at -1.
    for (std::size_t i = 0; i < entrants.size(); ++i) {
        SCOPED_TRACE(i);
        Character* c = Character::GetCharacter(entrants[i].get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->_pName(), entrants[i]->_name);
        EXPECT_EQ(c->_pType(), entrants[i]->_characterType);
        // The foot stands 0.4 above the point, so the racer's origin is near it.
        EXPECT_NEAR(c->transform().position().x, -15.0f + 2.0f * static_cast<float>(i), 0.05f);
    }
    // Inputs stay off until the race starts.
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) EXPECT_FALSE(ref->_pInput()->enabled());
}

TEST(StartingGridTest, AMissingOrShortGroupIsOneErrorAndNobodyRaces) {
    struct Case {
        const char* name;
        int groupPoints;
        const char* message;
    };
    const Case cases[] = {
        {"group 8 has 7 points", 7, "'Group' has 7 points for 8 players!"},
        {"no group 8", 0, "StartingGrid: there is no set of spawn locations for 8 players!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is built anew for each case, so racers from one case cannot satisfy or spoil
        // the checks of the next.
        kiln::test::World world;
        kiln::test::LogCapture log;
        // groupPoints 0 stands for "groups 0 to 7 only": the list is one short.
        RaceScene scene;
        if (c.groupPoints == 0) {
            scene = BuildRace(world, {.entrants = 8, .withGrid = false});
            // The controller goes, but the entrants it was built for stay in TournamentManager.
            // The grid can then be called directly, with no race around it.
            kiln::DestroyImmediate(&scene.controller->gameObject());
            auto* grid = world.CreateObject("Grid8").AddComponent<StartingGrid>();
            // Groups are indexed by field size. Eight entries cover sizes 0 to 7, so a field of 8
            // looks one past the end; the entries may be null because none of them is reached.
            SetFields(*grid, {{"_spawnLocationGroups", kiln::Json::array({nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                              nullptr, nullptr, nullptr})}});
            EXPECT_TRUE(grid->SpawnCharacters(TournamentManager::_pEntrantsRemaining()).empty());
        } else {
            // A group that exists but is one point short goes through the ordinary race setup.
            // Nobody is spawned at all, rather than seven of the eight.
            scene = BuildRace(world, {.entrants = 8, .groupPoints = c.groupPoints});
        }
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.message), 1) << log.Dump();
        log.ExpectErrors();   // the race controller's own complaint is not this test's subject
        EXPECT_TRUE(Character::_pAllCharacters().empty());
        world.Step(20);   // the race runs on with nobody in it
    }
}

TEST(StartingGridTest, ARaceWithoutGridOrFinishEndsCleanly) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Both the grid and the finish line are left out and the intro is kept, so the race must get
    // through its start with no racers and no line to look at.
    RaceScene scene = BuildRace(world, {.entrants = 4, .withGrid = false, .withFinish = false, .skipIntro = false});
    EXPECT_EQ(log.Count(kiln::LogType::Error, "no active starting grid (_startingGrid); nobody races"), 1) << log.Dump();
    StepSeconds(world, 4.0f);
    EXPECT_TRUE(scene.controller->_pIsRaceStarted());
    EXPECT_TRUE(scene.controller->_pCharacterPositions().empty());
    // -1 means that the player appears in no ranking, which is different from 0, the first place.
    EXPECT_EQ(GameController::_pPlayerPositionZeroBased(), -1);
    EXPECT_GE(log.Count(kiln::LogType::Warning, "no pan"), 1);
    kiln::DestroyImmediate(&scene.controller->gameObject());   // settles nothing, crashes nothing
    // With no ranking to go by, closing the scene neither qualifies nor eliminates anybody, and
    // the four entrants are still listed as racing.
    EXPECT_EQ(TournamentManager::_pEntrantsStillRacingInCurrentStage().size(), 4u);
}

// ---- checkpoints ------------------------------------------------------------

struct Gate {
    // The pointers are plain and belong to the world's objects, so a Gate must not be used after
    // its world is gone.
    Checkpoint* checkpoint;
    CheckpointFlag* left;
    CheckpointFlag* right;
};

// Builds a gate with its flags at the given positions. The parent stays inactive until both flags
// are linked, because a Checkpoint added to an active object sets itself up at once and would
// report missing flags. Activation is therefore the last step.
Gate MakeGate(kiln::test::World& world, const char* name, kiln::Vector3 left, kiln::Vector3 right) {
    kiln::GameObject& go = world.CreateObject(name);
    go.SetActive(false);
    kiln::GameObject& l = world.CreateObject("FlagL");
    l.transform().SetParent(&go.transform(), false);
    l.transform().SetPosition(left);
    kiln::GameObject& r = world.CreateObject("FlagR");
    r.transform().SetParent(&go.transform(), false);
    r.transform().SetPosition(right);
    Gate gate{go.AddComponent<Checkpoint>(), l.AddComponent<CheckpointFlag>(), r.AddComponent<CheckpointFlag>()};
    SetFields(*gate.checkpoint, {{"_flagL", RefTo(*gate.left)}, {"_flagR", RefTo(*gate.right)}});
    go.SetActive(true);
    return gate;
}

TEST(CheckpointTest, TheTriggerStandsOnTheLineBetweenTheFlags) {
    struct Case {
        const char* name;
        kiln::Vector3 left, right;
        kiln::Vector3 centre, size;
        float yaw;
    };
    const Case cases[] = {
        {"along x", {0, 0, 0}, {10, 0, 0}, {5, 2.5f, 0}, {10, 5, 1}, 0.0f},
        {"along z", {0, 0, 0}, {0, 0, 10}, {0, 2.5f, 5}, {1, 5, 10}, 270.0f},
        {"raised and reversed", {4, 2, 6}, {-4, 2, 6}, {0, 4.5f, 6}, {8, 5, 1}, 180.0f},
    };
    // The trigger is as long as the distance between the flags, 5 high and 1 thick, and its centre
    // is 2.5 above their line: flags at height 2 give a centre at 4.5. Its local x axis runs from
    // left to right, so swapping the flags turns it by 180 degrees.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        Gate gate = MakeGate(world, "Checkpoint", c.left, c.right);
        kiln::Transform* collider = gate.checkpoint->transform().Find("collider");
        ASSERT_NE(collider, nullptr);
        auto* box = collider->gameObject().GetComponent<kiln::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        ASSERT_NE(gate.checkpoint->_pDetector(), nullptr);
        world.Step();
        ExpectNear(box->bounds().center, c.centre);
        // Bounds are aligned with the world axes. The same 10 x 5 x 1 box turned to 270 degrees
        // therefore measures 1 x 5 x 10.
        ExpectNear(box->bounds().size(), c.size);
        // Repeat brings the angle into 0 to 360, so -90 and 270 compare as equal.
        EXPECT_NEAR(kiln::Mathf::Repeat(collider->eulerAngles().y, 360.0f), c.yaw, 0.01f);
        // The respawn point is the midpoint at flag height, without the lift of 2.5 that the
        // trigger has.
        ExpectNear(gate.checkpoint->_pRespawnPosition(), (c.left + c.right) * 0.5f);
    }
}

TEST(CheckpointTest, TheLastGateEnteredIsWhereABotRespawns) {
    kiln::test::World world;
    BuildRace(world, {.entrants = 2});
    Gate a = MakeGate(world, "A", {-20, 0, 10}, {20, 0, 10});
    Gate b = MakeGate(world, "B", {-20, 0, 20}, {20, 0, 20});
    world.Step();
    Character* bot = RaceScene::Bots().at(0);
    EXPECT_EQ(bot->_pLastCheckpoint(), nullptr);

    // The path enters A twice, then B, then A again. The last entry shows that the latest gate
    // counts and not the farthest one along the course.
    const struct {
        float z;
        Checkpoint* expected;
    } path[] = {{10, a.checkpoint}, {10, a.checkpoint}, {20, b.checkpoint}, {10, a.checkpoint}};
    for (const auto& step : path) {
        bot->Teleport({3, 0, step.z});
        world.Step(3);
        EXPECT_EQ(bot->_pLastCheckpoint(), step.expected);
        // The bot has to leave the gate, otherwise the next teleport to the same one would not be
        // a new entry.
        bot->Teleport({3, 0, 0});
        world.Step(3);
    }
    bot->Teleport({3, -60, 0});   // bots respawn on their own, 5 above the gate's midpoint
    world.Step(2);
    // A was entered last, so the bot comes back at z = 10 although it had already reached B at 20.
    EXPECT_NEAR(bot->transform().position().z, 10.0f, 0.1f);
    EXPECT_GT(bot->transform().position().y, 3.0f);
}

TEST(CheckpointTest, WithoutFlagsItIsOneErrorAndTheGateIsInert) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& go = world.CreateObject("Checkpoint3");
    go.transform().SetPosition({1, 2, 3});
    auto* checkpoint = go.AddComponent<Checkpoint>();
    EXPECT_EQ(log.Count(kiln::LogType::Error, "object 'Checkpoint3': needs both flags"), 1) << log.Dump();
    EXPECT_EQ(checkpoint->_pDetector(), nullptr);
    // Without flags there is no midpoint, and the object's own position serves as the respawn
    // point.
    ExpectNear(checkpoint->_pRespawnPosition(), {1, 2, 3});
}

// ---- finish line ------------------------------------------------------------

TEST(FinishLineTest, ABotIsReportedAfterThreeTenthsAndOnlyOnce) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 4, .stageIndex = 1});
    world.Step();
    Character* bot = RaceScene::Bots().at(0);
    bot->Teleport({0, 0, 30});
    world.Step(2);
    // The finish line notes the bot as soon as it crosses. The bot counts as finished, and takes a
    // qualifying place, only after the delay that is measured next.
    ASSERT_EQ(scene.finish->_pCharactersFinished().size(), 1u);
    const float crossed = kiln::Time::time();
    world.StepUntil([&] { return bot->_pHasFinished(); }, 100);
    // The clock was read up to two steps, or 0.04 s, after the crossing, which the tolerance of
    // 0.05 covers.
    EXPECT_NEAR(kiln::Time::time() - crossed, 0.3f, 0.05f);
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 1);

    bot->Teleport({0, 0, 20});   // out and back in
    world.Step(3);
    bot->Teleport({0, 0, 30});
    // Waits longer than the delay of 0.3 s, so a second report would have arrived by now.
    StepSeconds(world, 0.5f);
    EXPECT_EQ(scene.finish->_pCharactersFinished().size(), 1u);
    EXPECT_EQ(TournamentManager::_pNumQualifyingPlacesTaken(), 1);

    Character* player = RaceScene::Player();
    player->Teleport({5, 0, 30});
    world.Step(2);   // the player is reported at once
    EXPECT_TRUE(player->_pHasFinished());
}

TEST(FinishLineTest, BotsAimAcrossTheWidthOfTheLine) {
    kiln::test::World world;
    RaceScene scene = BuildRace(world, {.entrants = 2});
    EXPECT_EQ(FinishLine::_pInstance(), scene.finish);
    EXPECT_EQ(Character::_pFinishLine(), &scene.finish->transform());
    // The limits start far outside the line so that the first draw replaces both. The line is 10
    // wide around x = 0; with even draws, the chance that 200 of them miss the outer 2 units on
    // one side is 0.8^200, practically zero.
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 200; ++i) {
        const kiln::Vector3 p = scene.finish->GetPathFindingDestination();
        EXPECT_FLOAT_EQ(p.z, 30.0f);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GE(minX, -5.0f);
    EXPECT_LE(maxX, 5.0f);
    EXPECT_LT(minX, -3.0f);   // the draws spread over the width
    EXPECT_GT(maxX, 3.0f);
    kiln::DestroyImmediate(&scene.finish->gameObject());
    // Both static references must be cleared with the object, or code that runs later would follow
    // pointers to a destroyed finish line.
    EXPECT_EQ(FinishLine::_pInstance(), nullptr);
    EXPECT_EQ(Character::_pFinishLine(), nullptr);
}

TEST(FinishLineTrophyModelTest, StartsAtItsOffsetAndTurnsAtItsRate) {
    kiln::test::World world;
    kiln::GameObject& go = world.CreateObject("Trophy");
    go.SetActive(false);
    auto* trophy = go.AddComponent<FinishLineTrophyModel>();
    SetFields(*trophy, {{"_startOffsetAngle", 30.0f}, {"_rps", 0.25f}});
    go.SetActive(true);
    // The offset is applied on activation, before any step has run. The turn then adds to it: 30 +
    // 0.25 * 360 = 120 after one second.
    EXPECT_NEAR(go.transform().localEulerAngles().y, 30.0f, 0.01f);
    world.Step(50);   // 1 s: a quarter turn
    EXPECT_NEAR(go.transform().localEulerAngles().y, 120.0f, 0.05f);
}

}  // namespace
