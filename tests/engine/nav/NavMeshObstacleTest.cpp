/*
 * Checks that carving obstacles change plans when they are added, switched, moved or destroyed.
 * All tests but the link one use a wall with a short and a long way through, and tell from the
 * largest corner x which way a path took: below 2 is the short gap, above 7 the long one. A direct
 * NavMesh::CalculatePath must see an obstacle's change with no frame in between, while an agent
 * replans when the world steps.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/test/World.h"
#include "tests/engine/nav/NavTestCourse.h"

#include <gtest/gtest.h>

namespace {

using kiln::NavMesh;
using kiln::NavMeshObstacle;
using kiln::NavMeshPath;
using kiln::NavMeshPathStatus;
using kiln::Vector3;

// Both points lie behind the wall's left part, at x = -5, so a path between them has to turn: near
// x = -2 for the short gap, or beyond x = 7 for the long one.
const Vector3 kFrom{-5.0f, 0.0f, -5.0f};
const Vector3 kTo{-5.0f, 0.0f, 5.0f};

// A wall across z = 0 with a 4 m gap at x -2..2 (the short way) and a 3 m
// gap at x 7..10 (the long way).
void AddTwoGapCourse(kiln::test::World& world) {
    // Adds no surface, so that a test can place its obstacle before the mesh is built.
    navtest::AddFloor(world);
    navtest::AddWall(world, -10.0f, -2.0f);
    navtest::AddWall(world, 2.0f, 7.0f);
}

// Stands the obstacle in the middle of the short gap. With its centre at y = 1, a box 2 m high
// rests on the floor.
NavMeshObstacle& AddObstacle(kiln::test::World& world, Vector3 size, float yawDegrees, bool carving) {
    kiln::GameObject& object = world.CreateObject("Door");
    object.transform().SetPosition({0.0f, 1.0f, 0.0f});
    object.transform().SetRotation(kiln::Quaternion::Euler(0.0f, yawDegrees, 0.0f));
    auto* obstacle = object.AddComponent<NavMeshObstacle>();
    obstacle->SetSize(size);
    obstacle->SetCarving(carving);
    return *obstacle;
}

// True when the plan from kFrom to kTo takes the short gap.
bool TakesShortWay() {
    NavMeshPath path;
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a bool
    // function does not allow.
    EXPECT_TRUE(NavMesh::CalculatePath(kFrom, kTo, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    const float maxX = navtest::MaxCornerX(path);
    // A largest x from 2 to 7 would mean a path through the wall's second part, so neither answer
    // would be true.
    EXPECT_TRUE(maxX < 2.0f || maxX > 7.0f) << maxX;
    return maxX < 2.0f;
}

TEST(NavMeshObstacleTest, CarvingBoxTurnsTheNextPlanAndRemovingItTurnsItBack) {
    struct Case {
        const char* name;
        Vector3 size;
        float yawDegrees;
        bool carving;
        bool beforeBuild;   // the obstacle exists before the nav mesh is built
        bool blocksShortWay;
    };
    // Across the gap, the 4.5 m box covers x -2.25..2.25 and overlaps both wall ends at -2 and 2.
    // Turned by 90 degrees it covers only x -0.15..0.15, which leaves about 1.85 m to pass on each
    // side. A turn of 180 degrees gives the same footprint as none.
    const Case cases[] = {
        {"across the gap", {4.5f, 2.0f, 0.3f}, 0.0f, true, false, true},
        {"across the gap, carved at the build", {4.5f, 2.0f, 0.3f}, 0.0f, true, true, true},
        {"turned along the gap", {4.5f, 2.0f, 0.3f}, 90.0f, true, false, false},
        {"turned back across", {4.5f, 2.0f, 0.3f}, 180.0f, true, false, true},
        {"not carving", {4.5f, 2.0f, 0.3f}, 0.0f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        AddTwoGapCourse(world);
        NavMeshObstacle* obstacle = nullptr;
        if (c.beforeBuild) obstacle = &AddObstacle(world, c.size, c.yawDegrees, c.carving);
        navtest::AddSurface(world);
        if (!c.beforeBuild) {
            // Shows that the short way is open first, so the change below comes from the obstacle.
            // This query also makes the surface build, so the obstacle is carved into a finished
            // mesh.
            EXPECT_TRUE(TakesShortWay());
            obstacle = &AddObstacle(world, c.size, c.yawDegrees, c.carving);
        }
        EXPECT_EQ(TakesShortWay(), !c.blocksShortWay);

        obstacle->SetEnabled(false);
        EXPECT_TRUE(TakesShortWay()) << "removed";
        obstacle->SetEnabled(true);
        EXPECT_EQ(TakesShortWay(), !c.blocksShortWay) << "back";
        // The obstacle was switched on again above, so this removes one that is still carving.
        // `obstacle` dangles from here on.
        kiln::DestroyImmediate(&obstacle->gameObject());
        EXPECT_TRUE(TakesShortWay()) << "destroyed";
    }
}

TEST(NavMeshObstacleTest, RemovingOneObstacleKeepsTheOthersOnTheTileCarved) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AddTwoGapCourse(world);
    navtest::AddSurface(world);
    NavMeshObstacle& door = AddObstacle(world, {4.5f, 2.0f, 0.3f}, 0.0f, true);
    NavMeshObstacle& crate = AddObstacle(world, {1.0f, 2.0f, 1.0f}, 0.0f, true);
    crate.transform().SetPosition({5.0f, 1.0f, -6.0f});   // same tile, off the way
    EXPECT_FALSE(TakesShortWay());
    // Taking one carve out of the tile must not bring back the ground under the other obstacle.
    crate.SetEnabled(false);
    EXPECT_FALSE(TakesShortWay()) << "the door still carves";
    crate.SetEnabled(true);
    door.SetEnabled(false);
    EXPECT_TRUE(TakesShortWay()) << "the crate alone blocks nothing";
}

TEST(NavMeshObstacleTest, LinkSwitchedOffAfterTheBuildStaysOffWhenItsTileIsCarvedAndRestored) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    navtest::GapCourse course(world);
    const Vector3 from{0.0f, 0.0f, -8.0f}, to{0.0f, 0.0f, 8.0f};
    const auto status = [&] {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
        return path.status;
    };
    ASSERT_EQ(status(), NavMeshPathStatus::PathComplete);
    // The link was on when the mesh was built. Carving and restoring its tile must not bring that
    // state back, so the off switch has to outlast both changes.
    course.link->SetActivated(false);
    kiln::GameObject& object = world.CreateObject("Crate");
    object.transform().SetPosition({2.0f, 1.0f, -8.0f});
    auto* crate = object.AddComponent<NavMeshObstacle>();
    crate->SetCarving(true);
    EXPECT_EQ(status(), NavMeshPathStatus::PathPartial) << "carved";
    crate->SetEnabled(false);
    EXPECT_EQ(status(), NavMeshPathStatus::PathPartial) << "restored";
    // The link works again, so the tile changes only kept it off and did not lose it.
    course.link->SetActivated(true);
    EXPECT_EQ(status(), NavMeshPathStatus::PathComplete);
}

TEST(NavMeshObstacleTest, AgentReplansWhenItsPathIsCarvedAndWhenTheObstacleMoves) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AddTwoGapCourse(world);
    navtest::AddSurface(world);
    kiln::GameObject& body = world.CreateObject("Bot");
    body.transform().SetPosition(kFrom);
    auto* agent = body.AddComponent<kiln::NavMeshAgent>();
    // The agent stays at its start, so a changed path can only come from a new plan and not from
    // its having walked on.
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    ASSERT_TRUE(agent->SetDestination(kTo));
    world.Step(1);
    EXPECT_LT(navtest::MaxCornerX(agent->path()), 2.0f);

    NavMeshObstacle& door = AddObstacle(world, {4.5f, 2.0f, 0.3f}, 0.0f, true);
    // SetDestination is not called again: in this one step the agent must notice the carving and
    // finish its new plan.
    world.Step(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_GT(navtest::MaxCornerX(agent->path()), 7.0f) << "its path ran through the carved tile";

    // Moved out of the gap, the door carves at its new place at the next frame.
    door.transform().SetPosition({0.0f, 1.0f, 6.0f});
    world.Step(1);
    // The long path is still passable once the gap is free, so a fresh plan is asked for to see
    // the short way taken again.
    ASSERT_TRUE(agent->SetDestination(kTo));
    world.Step(1);
    EXPECT_LT(navtest::MaxCornerX(agent->path()), 2.0f);
}

}  // namespace
