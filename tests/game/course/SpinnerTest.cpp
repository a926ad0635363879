/*
 * Checks that a spinner turns at its configured speed from the rotation it was placed with, and
 * that the sign of the speed decides which way its model is mirrored. The turning test runs one
 * simulated second at several physics rates and compares both the spinner's own angle and the
 * body's actual rotation, which may lag behind it.
 */
#include "game/course/Spinner.h"

#include "engine/core/math/Quaternion.h"
#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/math/MathExpect.h"
#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;
using course_test::KinematicBox;
using kiln::Quaternion;
using kiln::test::SameRotation;

struct SpinCase {
    const char* name;
    float fixedStep;
    float frameSeconds;
};

const SpinCase kSpinCases[] = {
    {"one physics step per frame", 0.02f, 0.02f},
    {"two physics steps per frame", 0.01f, 0.02f},
    {"a physics step every other frame", 0.04f, 0.02f},
};

TEST(SpinnerTest, TurnsAtItsSpeedWhateverThePhysicsStepRateFromItsPlacedRotation) {
    const Quaternion placed = Quaternion::Euler(90, 0, 0);  // on a wall: yaws about its own up
    for (const SpinCase& c : kSpinCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::Time::SetFixedDeltaTime(c.fixedStep);
        kiln::GameObject& go = KinematicBox(world, "Turntable", {0, 0, 0});
        go.transform().SetRotation(placed);
        Spinner& spinner = AddConfigured<Spinner>(go, {{"_speed", 40.0f}});
        go.SetActive(true);
        // 50 frames of 0.02 s make one second, so a speed of 40 gives 40 degrees in each case,
        // whatever the fixed step.
        world.Step(50, c.frameSeconds);
        EXPECT_NEAR(spinner._pRotation(), 40.0f, 0.01f);
        // The body trails the angle by at most one frame or one physics step.
        const Quaternion expected = placed * Quaternion::Euler(0, 40, 0);
        // The allowed lag is 40 * 0.02 = 0.8 degrees, or 1.6 when the physics step is 0.04 s.
        const float lag = 40 * std::max(c.fixedStep, c.frameSeconds);
        EXPECT_TRUE(SameRotation(go.transform().rotation(), expected, lag + 0.1f));
        // The fixed step is a global setting, so it goes back to 0.02 before the next case or
        // test.
        kiln::Time::SetFixedDeltaTime(0.02f);
    }
}

TEST(SpinnerTest, MirrorsTheModelForTheOtherDirection) {
    for (const float speed : {-30.0f, 0.0f, 30.0f}) {
        SCOPED_TRACE(speed);
        kiln::test::World world;
        kiln::GameObject& go = KinematicBox(world, "Turntable", {0, 0, 0});
        kiln::GameObject& model = world.CreateObject("Model");
        Spinner& spinner = AddConfigured<Spinner>(
            go, {{"_speed", speed}, {"_modelMirrorer", kiln::Json{{"instance", model.transform().GetInstanceID()}}}});
        // Mirroring is checked straight after OnValidate, with no frame stepped. A speed of 0
        // counts as the unmirrored direction.
        spinner.OnValidate();
        EXPECT_EQ(model.transform().localScale().x, speed < 0 ? -1.0f : 1.0f);
    }
}

}  // namespace
