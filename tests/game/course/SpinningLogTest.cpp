/*
 * Spins a log for one second at 90 degrees per second and checks the rotation of the kinematic
 * body parented under it. The spinning component sits on the parent while the body is its child,
 * so the test also shows that the component finds and drives a child body.
 */
#include "game/course/SpinningLog.h"

#include "engine/core/math/Quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"
#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;
using course_test::KinematicBox;
using course_test::StepSeconds;
using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::SameRotation;

// A log laid across the course (heading 90) must roll about its own length.
TEST(SpinningLogTest, RollsItsChildBodyAboutTheLogsPlacedForwardAxis) {
    for (const Quaternion placed : {Quaternion::identity(), Quaternion::Euler(0, 90, 0)}) {
        kiln::test::World world;
        kiln::GameObject& log = world.CreateObject("Log");
        log.SetActive(false);
        log.transform().SetRotation(placed);
        kiln::GameObject& body = KinematicBox(world, "LogBody", {0, 1, 0}, {1, 1, 6});
        body.transform().SetParent(&log.transform(), false);
        body.SetActive(true);
        AddConfigured<SpinningLog>(log, {{"_speed", 90.0f}});
        log.SetActive(true);
        StepSeconds(world, 1.0f);
        // The roll is applied on the left because its axis is in world space. At heading 90 the
        // placed forward axis is world +x, so the log turns -90 degrees about x.
        const Quaternion expected = Quaternion::AngleAxis(-90, placed * Vector3::forward()) * placed;
        EXPECT_TRUE(SameRotation(body.transform().rotation(), expected, 0.5f));
    }
}

}  // namespace
