#include "game/course/GroundPole.h"

#include <gtest/gtest.h>

#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;
using course_test::KinematicBox;
using kiln::Vector3;

struct PoleCase {
    const char* name;
    bool startExtruded;
    float timeOffset;
    std::vector<float> expectedMoves;  // seconds at which the pole leaves or reaches an end
};

// Defaults: up 10/s, down 1/s, 1 s at the top, 2 s at the bottom.
const PoleCase kPoleCases[] = {
    {"extruded: holds the top, sinks in 4 s, holds the bottom, shoots up in 0.4 s", true, 0, {1, 5, 7, 7.4f, 8.4f}},
    {"sunk: starts 4 down and first rises after 2 s", false, 0, {2, 2.4f, 3.4f}},
    {"sunk with an offset: first rises after offset + 2 s", false, 1.5f, {3.5f, 3.9f}},
};

TEST(GroundPoleTest, RisesAndSinksOnItsTimetable) {
    for (const PoleCase& c : kPoleCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::GameObject& socket = world.CreateObject("Socket");
        socket.transform().SetPosition({3, 1, 0});
        kiln::GameObject& pole = KinematicBox(world, "Pole", {3, 1, 0}, {0.5f, 4, 0.5f});
        pole.transform().SetParent(&socket.transform());
        GroundPole& component =
            AddConfigured<GroundPole>(pole, {{"_startExtruded", c.startExtruded}, {"_timeOffset", c.timeOffset}});
        pole.SetActive(true);
        EXPECT_EQ(component._pPoleY(), c.startExtruded ? GroundPole::Y_TOP : GroundPole::Y_BOTTOM);
        std::vector<float> moves;
        bool atEnd = true;
        for (int frame = 1; frame <= 500 && moves.size() < c.expectedMoves.size(); ++frame) {
            world.Step();
            const float y = component._pPoleY();
            const bool nowAtEnd = y == GroundPole::Y_TOP || y == GroundPole::Y_BOTTOM;
            if (nowAtEnd != atEnd) moves.push_back(frame * 0.02f);
            atEnd = nowAtEnd;
            // The body follows the height a physics step later, on its socket's up axis.
            EXPECT_NEAR(pole.transform().position().y, 1 + y, 10 * 0.02f + 1e-3f);
            EXPECT_NEAR(pole.transform().position().x, 3, 1e-4f);
        }
        ASSERT_EQ(moves.size(), c.expectedMoves.size());
        // Each wait resumes on a frame boundary, so each move may start a frame or
        // two late and the lateness adds up over a cycle.
        for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], c.expectedMoves[i], 0.15f) << "move " << i;
    }
}

// The pole slides along its socket's up axis, wherever the socket stands.
TEST(GroundPoleTest, MovesAlongItsParentsUpAxis) {
    kiln::test::World world;
    kiln::GameObject& socket = world.CreateObject("Socket");
    socket.transform().SetPosition({0, 2, 0});
    socket.transform().SetRotation(kiln::Quaternion::Euler(0, 0, 90));
    kiln::GameObject& pole = KinematicBox(world, "Pole", {0, 2, 0});
    pole.transform().SetParent(&socket.transform());
    AddConfigured<GroundPole>(pole, {{"_startExtruded", false}});
    pole.SetActive(true);
    world.Step();
    const Vector3 expected = Vector3{0, 2, 0} + socket.transform().up() * GroundPole::Y_BOTTOM;
    EXPECT_NEAR(pole.transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(pole.transform().position().y, expected.y, 1e-3f);
}

TEST(GroundPoleTest, StopsWhenDeactivated) {
    kiln::test::World world;
    kiln::GameObject& pole = KinematicBox(world, "Pole", {0, 0, 0});
    GroundPole& component = AddConfigured<GroundPole>(pole, {});
    pole.SetActive(true);
    world.Step(100);  // 2 s: sinking
    pole.SetActive(false);
    const float heldAt = component._pPoleY();
    pole.SetActive(true);
    world.Step(100);
    EXPECT_FLOAT_EQ(component._pPoleY(), heldAt);
}

}  // namespace
