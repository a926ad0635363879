#include "game/course/ToasterWall.h"

#include "engine/core/math/Quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;
using course_test::KinematicBox;
using course_test::StepSeconds;
using kiln::Quaternion;
using kiln::Vector3;

struct WallCase {
    const char* name;
    Quaternion placed;
};

// A wall 3 tall at scale 2 sinks 6 units; speed 2 and pause 1 give:
// hold to 1 s, sink until 4 s, hold to 5 s, rise until 8 s, hold to 9 s.
// Each wait resumes on a frame boundary, so mid-move checks allow a few
// frames of drift; the holds are exact.
TEST(ToasterWallTest, SinksByItsOwnScaledHeightAlongItsDownAxisAndRises) {
    const WallCase cases[] = {{"upright", Quaternion::identity()}, {"tilted", Quaternion::Euler(0, 0, 30)}};
    struct Sample {
        float seconds, offset, tolerance;
    };
    const Sample samples[] = {{0.9f, 0, 0}, {2.5f, 3, 0.2f}, {4.5f, 6, 0}, {6.5f, 3, 0.3f}, {8.5f, 0, 0}, {10.5f, 3, 0.4f}};
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::GameObject& go = KinematicBox(world, "Wall", {0, 5, 0}, {1, 3, 4});
        go.transform().SetRotation(c.placed);
        go.transform().SetLocalScale({1, 2, 1});
        ToasterWall& wall = AddConfigured<ToasterWall>(go, {{"_speed", 2.0f}});
        go.SetActive(true);
        EXPECT_FLOAT_EQ(wall._pHeight(), 6);
        float elapsed = 0;
        for (const Sample& s : samples) {
            SCOPED_TRACE(s.seconds);
            StepSeconds(world, s.seconds - elapsed);
            elapsed = s.seconds;
            EXPECT_NEAR(wall._pOffset(), s.offset, s.tolerance + 1e-4f);
            // The body reaches each offset at the end of the step after it is set.
            const Vector3 expected = Vector3{0, 5, 0} + (c.placed * Vector3::down()) * wall._pOffset();
            EXPECT_TRUE(kiln::test::Near(go.transform().position(), expected, 2 * 0.02f + 1e-3f));
        }
    }
}

TEST(ToasterWallTest, WithoutABoxWarnsAndStaysPut) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& go = world.CreateObject("Wall");
    go.SetActive(false);
    go.transform().SetPosition({0, 5, 0});
    go.AddComponent<kiln::Rigidbody>()->SetIsKinematic(true);
    AddConfigured<ToasterWall>(go, {});
    go.SetActive(true);
    StepSeconds(world, 3.0f);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ToasterWall] Awake"), 1);
    EXPECT_NEAR(go.transform().position().y, 5, 1e-4f);
}

}  // namespace
