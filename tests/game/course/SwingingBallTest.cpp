/*
 * Checks the swing of a ball against its phase, its placed rotation and its starting offset, and
 * checks which coloured model is shown. The swing tests step the world to a chosen phase and
 * compare the body's rotation with a turn about the placed forward axis. The colour test needs no
 * stepping, since the choice of model is made by the time the object has been activated.
 */
#include "game/course/SwingingBall.h"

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

// Phase is seconds times 0.2, so 1.25 s is phase 0.25, a quarter of the way through a full swing.
struct SwingCase {
    const char* name;
    Quaternion placed;
    float seconds;          // at the default 0.2 swings per second
    float expectedDegrees;  // about the placed forward axis
};

// Placed turned, the ball must swing about its own axis, not about world z.
const SwingCase kSwingCases[] = {
    {"phase 0.25 is at +max", Quaternion::identity(), 1.25f, 45},
    {"phase 0.5 is level again", Quaternion::identity(), 2.5f, 0},
    {"phase 0.75 is at -max", Quaternion::identity(), 3.75f, -45},
    {"placed at a heading of 90, phase 0.25", Quaternion::Euler(0, 90, 0), 1.25f, 45},
    {"placed at a heading of 90, phase 0.75", Quaternion::Euler(0, 90, 0), 3.75f, -45},
};

TEST(SwingingBallTest, SwingsAboutItsPlacedForwardAxis) {
    for (const SwingCase& c : kSwingCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::GameObject& go = KinematicBox(world, "Ball", {0, 5, 0});
        go.transform().SetRotation(c.placed);
        // No fields are set, so the 45 degrees and 0.2 swings per second expected by the cases are
        // the component's defaults. Changing those defaults breaks this test.
        AddConfigured<SwingingBall>(go, {});
        go.SetActive(true);
        StepSeconds(world, c.seconds);
        const Quaternion expected = Quaternion::AngleAxis(c.expectedDegrees, c.placed * Vector3::forward()) * c.placed;
        // Going from +45 to -45 takes 2.5 s, on average 0.7 degrees per 0.02 s step, so at
        // mid-swing a tolerance of 0.5 leaves no room for a body one step behind.
        EXPECT_TRUE(SameRotation(go.transform().rotation(), expected, 0.5f));
    }
}

TEST(SwingingBallTest, OffsetStartsPartWayThroughTheSwingAndDrivesAChildBody) {
    kiln::test::World world;
    kiln::GameObject& pivot = world.CreateObject("Pivot");
    pivot.SetActive(false);
    kiln::GameObject& ball = KinematicBox(world, "BallBody", {0, 5, 0});
    ball.transform().SetParent(&pivot.transform());
    ball.SetActive(true);  // still inactive through its parent
    // With speed 0 the phase stays at the offset. A phase of 0.25 is the positive peak, so a
    // single step must bring the child to the full 30 degrees.
    AddConfigured<SwingingBall>(pivot, {{"_offset", 0.25f}, {"_maxAngle", 30.0f}, {"_speed", 0.0f}});
    pivot.SetActive(true);
    world.Step();
    EXPECT_TRUE(SameRotation(ball.transform().rotation(), Quaternion::Euler(0, 0, 30), 0.1f));
}

TEST(SwingingBallTest, ShowsOnlyTheModelOfItsColour) {
    const char* colours[] = {"GreenBlue", "OrangeBlue", "PinkYellow", "RedGreen"};
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE(colours[chosen]);
        kiln::test::World world;
        kiln::GameObject& go = KinematicBox(world, "Ball", {0, 5, 0});
        course_test::Fields fields{{"_color", colours[chosen]}};
        kiln::GameObject* models[4];
        for (int i = 0; i < 4; ++i) {
            models[i] = &world.CreateObject(colours[i]);
            models[i]->transform().SetParent(&go.transform());
            // Field names are built from the colour, such as _modelRedGreen, so the strings in
            // colours must match both the colour values and the field suffixes.
            fields.push_back({std::string("_model") + colours[i], kiln::Json{{"instance", models[i]->GetInstanceID()}}});
        }
        AddConfigured<SwingingBall>(go, fields);
        go.SetActive(true);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(models[i]->activeSelf(), i == chosen) << colours[i];
    }
}

}  // namespace
