/*
 * Drives the player's input with a scripted mouse and keyboard and checks the joystick value, the
 * drag events and the jump flag it produces. Scripted input takes effect at the next world step,
 * so the tests queue input, step once and then read the result. A fresh press does not centre the
 * stick under the pointer but three quarters of a radius below it, which makes a touch push
 * forward at once. The switch that lets the centre trail the pointer is static and shared by the
 * tests, so the fixture puts it back each time.
 */
#include "game/input/PlayerInput.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using kiln::Vector2;

// The default test screen is 1280 x 720, so a radius of 0.1 is 72 pixels.
constexpr float kRadius = 72.0f;
// A press here puts the stick's centre at y = 300 - 0.75 * 72 = 246, with the same x.
const Vector2 kTouch(640.0f, 300.0f);

// Gives each test a fresh world with one active player, counters for the start and end of drags,
// and the pointer already waiting at kTouch.
class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The switch is static and outlives the player, so it is cleared both before and after a
        // test; otherwise one test's setting would leak into the next.
        PlayerInput::_pDoDragAtLimits(false);
        kiln::GameObject& object = world.CreateObject("Player");
        // The object stays inactive until the radius is written, so the component first becomes
        // active with the radius that kRadius is worked out from.
        object.SetActive(false);
        input = object.AddComponent<PlayerInput>();
        std::string error;
        EXPECT_TRUE(kiln::Reflection::SetField(*input, "_dragRadiusAsPortionOfScreen", 0.1f, &error)) << error;
        object.SetActive(true);
        startSub = input->_OnDragStart.Subscribe([this] { ++starts; });
        endSub = input->_OnDragEnd.Subscribe([this] { ++ends; });
        world.input().SetMousePosition(kTouch);
    }
    void TearDown() override { PlayerInput::_pDoDragAtLimits(false); }

    // Presses at kTouch and then moves the pointer `offset` from the stick's centre.
    void DragTo(Vector2 offsetFromCentre) {
        // The press needs a step of its own: the centre is fixed from where the pointer is when
        // the drag starts, so moving in the same step would shift it.
        world.input().PressMouse(0);
        world.Step(1);
        const Vector2 centre(kTouch.x, kTouch.y - 0.75f * kRadius);
        world.input().SetMousePosition(centre + offsetFromCentre);
        world.Step(1);
    }

    // Declared before the subscriptions and so destroyed after them.
    kiln::test::World world;
    PlayerInput* input = nullptr;
    kiln::Subscription startSub;
    kiln::Subscription endSub;
    int starts = 0;
    int ends = 0;
};

void ExpectStick(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The pointer is 54 pixels above the centre, and 54 / 72 gives the stick 0.75 without any
// movement.
TEST_F(PlayerInputTest, FreshTouchPushesForwardAndReleaseEndsTheDrag) {
    EXPECT_EQ(PlayerInput::_pInstance(), input);
    world.input().PressMouse(0);
    world.Step(1);
    EXPECT_TRUE(input->_pIsDragging());
    EXPECT_EQ(starts, 1);
    ExpectStick(input->_pJoystick(), {0.0f, 0.75f});
    EXPECT_NEAR(input->_pScreenSpaceDragStartPos().y, kTouch.y - 0.75f * kRadius, 1e-3f);

    world.input().ReleaseMouse(0);
    world.Step(1);
    EXPECT_FALSE(input->_pIsDragging());
    ExpectStick(input->_pJoystick(), {0.0f, 0.0f});
    EXPECT_EQ(ends, 1);
}

// Press and release arrive in the same step, yet listeners still get one start and one end.
TEST_F(PlayerInputTest, TapInOneFrameStartsAndEndsTheDragInThatFrame) {
    world.input().ClickMouse(0);
    world.Step(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(input->_pIsDragging());
    ExpectStick(input->_pJoystick(), {0.0f, 0.0f});
}

// The clamp works on the length and keeps the direction: an offset of (2, 2) radii becomes (0.707,
// 0.707), not (1, 1).
TEST_F(PlayerInputTest, StickIsOffsetOverRadiusClampedToOne) {
    struct Case {
        const char* name;
        Vector2 offset;
        Vector2 stick;
    };
    const Case cases[] = {
        {"half right", {0.5f * kRadius, 0.0f}, {0.5f, 0.0f}},
        {"back and left", {-0.3f * kRadius, -0.4f * kRadius}, {-0.3f, -0.4f}},
        {"three radii is clamped", {0.0f, 3.0f * kRadius}, {0.0f, 1.0f}},
        {"diagonal beyond the rim", {2.0f * kRadius, 2.0f * kRadius}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragTo(c.offset);
        ExpectStick(input->_pJoystick(), c.stick);
        // Ends the drag and returns the pointer, so that the next case starts a new drag with the
        // same centre.
        world.input().ReleaseMouse(0);
        world.input().SetMousePosition(kTouch);
        world.Step(1);
    }
}

// The centre follows just far enough to keep the pointer two radii away: at 216 pixels it moves
// 72, leaving 144. At exactly 144 it stays put.
TEST_F(PlayerInputTest, CentreTrailsAPointerBeyondTwoRadiiOnlyWhenSwitchedOn) {
    struct Case {
        const char* name;
        bool dragAtLimits;
        float distance;       // from the centre, straight right
        float centreMovesBy;  // along x
    };
    const Case cases[] = {
        {"off", false, 3.0f * kRadius, 0.0f},
        {"on, exactly two radii", true, 2.0f * kRadius, 0.0f},
        {"on, three radii", true, 3.0f * kRadius, kRadius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerInput::_pDoDragAtLimits(c.dragAtLimits);
        DragTo({c.distance, 0.0f});
        EXPECT_NEAR(input->_pScreenSpaceDragStartPos().x, kTouch.x + c.centreMovesBy, 1e-3f);
        // Both two and three radii lie beyond the rim, so the stick reads full right whether or
        // not the centre moved.
        ExpectStick(input->_pJoystick(), {1.0f, 0.0f});
        world.input().ReleaseMouse(0);
        world.input().SetMousePosition(kTouch);
        world.Step(1);
    }
}

TEST_F(PlayerInputTest, SpaceJumpsForOneFrame) {
    world.input().TapKey(kiln::KeyCode::Space);
    world.Step(1);
    EXPECT_TRUE(input->_pJumpPressed());
    world.Step(1);
    EXPECT_FALSE(input->_pJumpPressed());
}

// Disabling clears the state inside the call, with no step in between. Listeners get no drag end,
// so they cannot count on an end for every start.
TEST_F(PlayerInputTest, DisablingClearsStickJumpAndDragWithoutDragEnd) {
    DragTo({0.0f, kRadius});
    world.input().TapKey(kiln::KeyCode::Space);
    world.Step(1);
    // The flag lasts one frame, so it must still be set here for the check after disabling to mean
    // anything.
    ASSERT_TRUE(input->_pJumpPressed());
    input->SetEnabled(false);
    EXPECT_FALSE(input->_pIsDragging());
    EXPECT_FALSE(input->_pJumpPressed());
    ExpectStick(input->_pJoystick(), {0.0f, 0.0f});
    EXPECT_EQ(ends, 0);
}

TEST_F(PlayerInputTest, InstanceClearsWhenThePlayerGoes) {
    kiln::DestroyImmediate(&input->gameObject());
    EXPECT_EQ(PlayerInput::_pInstance(), nullptr);
}

}  // namespace
