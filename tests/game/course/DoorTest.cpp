/*
 * Tests doors that are either real or solid, alone and in a group that picks which ones are real.
 * The helper builds a door from parts, and the tests then read its state through body flags, spin
 * and the nav mesh plan. A racer entering the trigger zone is what drives a door: a solid one
 * starts carving the nav mesh, a real one spins its top once. With a group, the doors must be its
 * children before it is activated.
 */
#include "game/course/Door.h"

#include "game/course/CollisionMessageReceiver.h"
#include "game/course/DoorGroup.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/runtime/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/engine/nav/NavTestCourse.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"
#include "tests/game/character/TestRacer.h"

namespace {

using course_test::AddConfigured;
using kiln::test::RefTo;
using kiln::Vector3;

// Plain pointers into one door's objects, good only while the world they were built in is alive.
struct BuiltDoor {
    Door* door;
    kiln::Rigidbody* top;
    kiln::Rigidbody* frame;
    kiln::NavMeshObstacle* obstacle;
};

// A door at (x, 0, 0) across z = 0: a frame body, a floating top body, a
// carving obstacle and a 2 m deep trigger zone that forwards to the door.
BuiltDoor AddDoor(kiln::test::World& world, kiln::GameObject* parent, float x) {
    kiln::GameObject& go = world.CreateObject("Door");
    if (parent) {
        go.transform().SetParent(&parent->transform());   // the group is inactive
    } else {
        go.SetActive(false);
    }
    // Set after parenting and in world space, as are the parts below, so the spacing does not
    // depend on the parent.
    go.transform().SetPosition({x, 0, 0});
    auto* obstacle = go.AddComponent<kiln::NavMeshObstacle>();
    obstacle->SetCenter({0, 1, 0});
    // Spans x -2.25 to 2.25 around the door, a little wider than the gap of -2 to 2 between the
    // walls, so carving closes it completely.
    obstacle->SetSize({4.5f, 2, 0.3f});
    obstacle->SetCarving(true);

    kiln::GameObject& frame = world.CreateObject("Frame");
    frame.transform().SetParent(&go.transform());
    frame.transform().SetPosition({x, 6, 0});
    frame.AddComponent<kiln::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* frameBody = frame.AddComponent<kiln::Rigidbody>();
    frameBody->SetUseGravity(false);

    kiln::GameObject& top = world.CreateObject("Top");
    top.transform().SetParent(&go.transform());
    top.transform().SetPosition({x, 4, 0});
    top.AddComponent<kiln::BoxCollider>()->SetSize({1, 0.2f, 0.2f});
    auto* topBody = top.AddComponent<kiln::Rigidbody>();
    topBody->SetUseGravity(false);   // floats, so only the door's spin moves it

    kiln::GameObject& zone = world.CreateObject("Zone");
    zone.transform().SetParent(&go.transform());
    zone.transform().SetPosition({x, 1, 0});
    auto* zoneBox = zone.AddComponent<kiln::BoxCollider>();
    // Centred on z = 0, this reaches from z = -1 to 1, so the racers and the ball placed at z =
    // -0.7 or 0.7 start inside it.
    zoneBox->SetSize({4, 2, 2});
    zoneBox->SetIsTrigger(true);
    auto* receiver = zone.AddComponent<CollisionMessageReceiver>();

    // The frame body is not handed over in a field, yet CountReal expects the door to switch it
    // along with the top.
    Door& door = AddConfigured<Door>(go, {{"_navMeshObstacle", RefTo(*obstacle)},
                                          {"_trigger", RefTo(*receiver)},
                                          {"_top", RefTo(*topBody)}});
    // With a parent, the caller activates the group once all doors and the group component are in
    // place.
    if (!parent) go.SetActive(true);
    return {&door, topBody, frameBody, obstacle};
}

// Counts the real doors and checks on the way that both bodies of each door agree with its state:
// dynamic when real, kinematic when solid.
int CountReal(const std::vector<BuiltDoor>& doors) {
    int real = 0;
    for (const BuiltDoor& d : doors) {
        EXPECT_EQ(d.frame->isKinematic(), !d.door->_pIsReal());
        EXPECT_EQ(d.top->isKinematic(), !d.door->_pIsReal());
        if (d.door->_pIsReal()) {
            // The caller has not stepped the world since activation, so the body cannot have
            // settled by itself: waking the door must put it to sleep.
            EXPECT_TRUE(d.frame->IsSleeping());   // kinematic bodies never sleep
        }
        real += d.door->_pIsReal() ? 1 : 0;
    }
    return real;
}

TEST(DoorTest, AGroupMakesExactlyTheAskedNumberOfDistinctDoorsReal) {
    struct Case {
        int numReal;
        int expected;
    };
    // Asking for 6 of 4 doors gives 4, so the number is capped at the doors there are.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {6, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numReal);
        std::set<int> realIndices;
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            kiln::test::World world;
            // Seeded before the group is activated, because the draw happens then.
            kiln::Random::InitState(seed);
            kiln::GameObject& group = world.CreateObject("Group");
            group.SetActive(false);
            std::vector<BuiltDoor> doors;
            for (int i = 0; i < 4; ++i) doors.push_back(AddDoor(world, &group, i * 10.0f));
            AddConfigured<DoorGroup>(group, {{"_numReal", c.numReal}});
            group.SetActive(true);
            EXPECT_EQ(CountReal(doors), c.expected);
            for (int i = 0; i < 4; ++i) {
                if (doors[static_cast<std::size_t>(i)].door->_pIsReal()) realIndices.insert(i);
            }
        }
        // Only the single pick is checked for variety; with 0 or 4 real doors the set is the same
        // for every seed. An even pick among 4 would repeat through all 12 seeds with a chance of
        // 4 x (1/4)^12.
        if (c.numReal == 1) {
            EXPECT_GT(realIndices.size(), 1u) << "the pick changes with the draw";
        }
    }
}

// True when the plan from (-5, 0, -5) to (-5, 0, 5) takes the door's gap at
// x -2..2 rather than the long way round at x 7..10.
bool PlanUsesTheDoorGap() {
    kiln::NavMeshPath path;
    EXPECT_TRUE(kiln::NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, kiln::NavMesh::AllAreas, path));
    // A corner on the way round lies at x 7 or beyond, so the largest corner x tells the two
    // routes apart.
    return navtest::MaxCornerX(path) < 2.0f;
}

TEST(DoorTest, TouchingASolidDoorBlocksTheBotsPathATouchedRealDoorDoesNot) {
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real ? "real" : "solid");
        kiln::test::World world;
        navtest::AddFloor(world);
        navtest::AddWall(world, -10.0f, -2.0f);
        // The space left beyond x = 7 gives a detour, so a closed door changes the plan instead of
        // leaving none.
        navtest::AddWall(world, 2.0f, 7.0f);
        physics_test::Ground(world);
        BuiltDoor door = AddDoor(world, nullptr, 0.0f);
        door.door->_pIsReal(real);
        navtest::AddSurface(world);
        EXPECT_FALSE(door.door->_pNavMeshObstacleEnabled()) << "every door starts open to the bots";
        EXPECT_TRUE(PlanUsesTheDoorGap());

        // Something that is not a racer changes nothing.
        physics_test::Ball(world, "Ball", {0, 1, -0.7f}, 0.2f);
        course_test::StepSeconds(world, 0.3f);
        EXPECT_FALSE(door.door->_pNavMeshObstacleEnabled());

        // Stands in the same spot as the ball, so the only difference is that this one is a racer.
        racer_test::MakeRacer(world, {0, 0, -0.7f});
        course_test::StepSeconds(world, 0.3f);
        EXPECT_EQ(door.door->_pNavMeshObstacleEnabled(), !real);
        EXPECT_EQ(PlanUsesTheDoorGap(), real);
    }
}

TEST(DoorTest, OnlyTheFirstRacerToTouchARealDoorSetsItsTopSpinning) {
    kiln::test::World world;
    physics_test::Ground(world);
    BuiltDoor door = AddDoor(world, nullptr, 0.0f);
    door.door->_pIsReal(true);
    course_test::StepSeconds(world, 0.1f);
    EXPECT_EQ(door.top->angularVelocity().magnitude(), 0.0f);

    racer_test::MakeRacer(world, {0, 0, -0.7f}, "First");
    course_test::StepSeconds(world, 0.1f);
    // The tolerance leaves room for the spin to change a little in the steps since the touch.
    EXPECT_NEAR(door.top->angularVelocity().magnitude(), 10.0f, 0.5f);

    // Stopped by hand, so any spin seen afterwards must come from the second racer.
    door.top->SetAngularVelocity({0, 0, 0});
    // Also inside the zone, but off to the side and beyond the door, clear of the first racer.
    racer_test::MakeRacer(world, {1.5f, 0, 0.7f}, "Second");
    course_test::StepSeconds(world, 0.3f);
    EXPECT_EQ(door.top->angularVelocity().magnitude(), 0.0f);
}

}  // namespace
