/*
 * Tests a kinematic platform that slides to and fro along the right axis it had when placed. Each
 * test places the body while it is inactive, sets the fields, activates it and steps a known time,
 * then compares the position with one worked out by hand. The last test adds a dynamic crate to
 * show that the motion goes through physics.
 */
#include "game/course/MovingObstacle.h"

#include "engine/core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;
using course_test::KinematicBox;
using course_test::StepSeconds;
using kiln::Vector3;

// One run: expectedX is the offset from the placed position, not a world coordinate.
struct SlideCase {
    const char* name;
    float distanceOffset;
    float seconds;
    float expectedX;  // along the placed right axis, from the start
};

// The defaults cover 5 m in 2.5 s, so 2 m/s. At 11 s the platform is 1 s into its second cycle, at
// +2. With offset 5 it starts at the far end, and one 0.02 s frame back gives 5 - 0.04 = 4.96.
const SlideCase kSlideCases[] = {
    {"defaults: out to +5 after 2.5 s", 0, 2.5f, 5},  {"defaults: back at the start after 5 s", 0, 5.0f, 0},
    {"defaults: out to -5 after 7.5 s", 0, 7.5f, -5}, {"defaults: a whole cycle is 10 s", 0, 11.0f, 2},
    {"offset 5 starts at +5", 5, 0.02f, 4.96f},       {"offset 5 is moving back", 5, 1.0f, 3},
};

TEST(MovingObstacleTest, SlidesToAndFroAlongItsPlacedRightAxis) {
    for (const SlideCase& c : kSlideCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::GameObject& go = KinematicBox(world, "Platform", {1, 2, 3});
        AddConfigured<MovingObstacle>(go, {{"_distanceOffset", c.distanceOffset}});
        go.SetActive(true);
        StepSeconds(world, c.seconds);
        const Vector3 p = go.transform().position();
        // A frame moves the platform 0.04 m, so a tolerance of 0.02 catches a timetable that is
        // one frame out.
        EXPECT_NEAR(p.x, 1 + c.expectedX, 0.02f);
        EXPECT_NEAR(p.y, 2, 1e-4f);
        EXPECT_NEAR(p.z, 3, 1e-4f);
    }
}

TEST(MovingObstacleTest, FollowsTheRotationItWasPlacedWith) {
    kiln::test::World world;
    kiln::GameObject& go = KinematicBox(world, "Platform", {0, 2, 0});
    const kiln::Quaternion yaw = kiln::Quaternion::Euler(0, 90, 0);
    // Turned before activation, so this is the rotation it counts as placed with.
    go.transform().SetRotation(yaw);
    AddConfigured<MovingObstacle>(go, {{"_distance", 2.0f}, {"_speed", 1.0f}});
    go.SetActive(true);
    StepSeconds(world, 1.0f);
    // After 1 s at speed 1 it is 1 m out, short of the turn at 2. A 90 degree yaw leaves almost no
    // x movement, so sliding along the world's x axis would fail.
    const Vector3 expected = Vector3{0, 2, 0} + (yaw * Vector3::right()) * 1.0f;
    EXPECT_NEAR(go.transform().position().x, expected.x, 0.02f);
    EXPECT_NEAR(go.transform().position().z, expected.z, 0.02f);
}

// A zero distance from data would wrap into NaN and lose the body.
TEST(MovingObstacleTest, ZeroDistanceStaysAtTheStart) {
    kiln::test::World world;
    kiln::GameObject& go = KinematicBox(world, "Platform", {1, 2, 3});
    AddConfigured<MovingObstacle>(go, {{"_distance", 0.0f}});
    go.SetActive(true);
    StepSeconds(world, 1.0f);
    const Vector3 p = go.transform().position();
    // This fails on NaN as well, since NaN equals nothing.
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FALSE(std::isnan(p.y));
}

// Kinematic moves must push what they meet, not pass through it.
TEST(MovingObstacleTest, ASlidingWallPushesADynamicBox) {
    kiln::test::World world;
    physics_test::Ground(world);
    kiln::GameObject& wall = KinematicBox(world, "Wall", {0, 1, 0}, {0.5f, 2, 3});
    AddConfigured<MovingObstacle>(wall, {{"_distance", 4.0f}, {"_speed", 2.0f}});
    wall.SetActive(true);
    kiln::Rigidbody& crate = physics_test::Box(world, "Crate", {1.5f, 0.5f, 0});
    StepSeconds(world, 2.0f);  // the wall's face has come out to x = 4.25
    // The crate began at x = 1.5. Had the wall passed through it, its centre would now lie behind
    // the wall's face.
    EXPECT_GT(crate.transform().position().x, 4.3f);
}

}  // namespace
