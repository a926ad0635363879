/*
 * Feeds scripted stick positions to an AnalogDpad and checks the four directions it derives from
 * them, both as held state and as press and release edges. Frame carries one stick position
 * through the world's input into the pad, and Edges records the events the pad raises during that
 * update. The pad compares each update with the one before, so the frames of a test build on each
 * other.
 */
#include "foundation/input/AnalogDpad.h"

#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the pad's events into calls in the order they are raised. The listeners capture this, so
// an Edges object must stay where it was built, and it is declared after the pad so that its
// subscriptions go first.
struct Edges {
    std::vector<std::string> calls;
    std::vector<kiln::Subscription> subscriptions;

    explicit Edges(AnalogDpad& dpad) {
        Listen(dpad._pOnJustPressedUp, "pressed up");
        Listen(dpad._pOnJustReleasedUp, "released up");
        Listen(dpad._pOnJustPressedDown, "pressed down");
        Listen(dpad._pOnJustReleasedDown, "released down");
        Listen(dpad._pOnJustPressedLeft, "pressed left");
        Listen(dpad._pOnJustReleasedLeft, "released left");
        Listen(dpad._pOnJustPressedRight, "pressed right");
        Listen(dpad._pOnJustReleasedRight, "released right");
    }
    void Listen(kiln::Event<>& event, std::string name) {
        subscriptions.push_back(event.Subscribe([this, name] { calls.push_back(name); }));
    }
};

// One frame with the stick at (h, v), then the owner's update.
void Frame(kiln::test::World& world, AnalogDpad& dpad, float h, float v) {
    // The axes are set before the world steps, and the pad reads them only afterwards in OnUpdate.
    world.input().SetAxis("Horizontal", h);
    world.input().SetAxis("Vertical", v);
    world.Step();
    dpad.OnUpdate();
}

TEST(AnalogDpadTest, ThresholdIsInclusive) {
    struct Case {
        const char* name;
        float h, v;
        bool up, down, left, right;
    };
    // The default threshold is 0.9 in both directions: 0.9 and -0.9 press, 0.89 does not. Each row
    // gets a new world and pad, so no held direction leaks into the next one.
    const Case cases[] = {
        {"at the threshold", 0, 0.9f, true, false, false, false},
        {"just below", 0, 0.89f, false, false, false, false},
        {"down", 0, -0.9f, false, true, false, false},
        {"right", 1, 0, false, false, false, true},
        {"left", -0.95f, 0, false, false, true, false},
        {"diagonal", -1, 1, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        AnalogDpad dpad;
        Frame(world, dpad, c.h, c.v);
        EXPECT_EQ(dpad._pIsPressedUp(), c.up);
        EXPECT_EQ(dpad._pIsPressedDown(), c.down);
        EXPECT_EQ(dpad._pIsPressedLeft(), c.left);
        EXPECT_EQ(dpad._pIsPressedRight(), c.right);
    }
}

TEST(AnalogDpadTest, HoldingRaisesOneEdgeEachWay) {
    kiln::test::World world;
    AnalogDpad dpad;
    Edges edges(dpad);
    Frame(world, dpad, 0, 1);
    EXPECT_TRUE(dpad._pIsJustPressedUp());
    for (int i = 0; i < 3; ++i) {
        // Moves from 1 to 0.95, still above the threshold, so the direction stays held and no new
        // edge may appear.
        Frame(world, dpad, 0, 0.95f);
        EXPECT_TRUE(dpad._pIsPressedUp());
        EXPECT_FALSE(dpad._pIsJustPressedUp());
    }
    Frame(world, dpad, 0, 0);
    EXPECT_TRUE(dpad._pIsJustReleasedUp());
    EXPECT_FALSE(dpad._pIsPressedUp());
    Frame(world, dpad, 0, 0);
    EXPECT_FALSE(dpad._pIsJustReleasedUp());
    EXPECT_EQ(edges.calls, (std::vector<std::string>{"pressed up", "released up"}));
}

TEST(AnalogDpadTest, EdgesOfOneUpdateComeUpDownLeftRight) {
    kiln::test::World world;
    AnalogDpad dpad;
    Edges edges(dpad);
    // Down and left are pressed together but reported in the fixed order, down first.
    Frame(world, dpad, -1, -1);
    EXPECT_EQ(edges.calls, (std::vector<std::string>{"pressed down", "pressed left"}));
    edges.calls.clear();
    Frame(world, dpad, 1, 1);  // full left to full right, down to up, in one update
    EXPECT_EQ(edges.calls, (std::vector<std::string>{"pressed up", "released down", "released left", "pressed right"}));
    EXPECT_TRUE(dpad._pIsJustReleasedLeft());
    EXPECT_TRUE(dpad._pIsJustPressedRight());
    EXPECT_TRUE(dpad._pIsJustReleasedDown());
}

TEST(AnalogDpadTest, ReadsItsOwnAxesAndThreshold) {
    kiln::test::World world;
    // The X value of 0.5 sits exactly on this pad's threshold, and neither value would reach the
    // default of 0.9.
    AnalogDpad dpad("StickX", "StickY", 0.5f);
    world.input().SetAxis("StickX", 0.5f);
    world.input().SetAxis("StickY", -0.6f);
    world.input().SetAxis("Vertical", 1);  // not this pad's axis
    world.Step();
    dpad.OnUpdate();
    EXPECT_TRUE(dpad._pIsPressedRight());
    EXPECT_TRUE(dpad._pIsPressedDown());
    EXPECT_FALSE(dpad._pIsPressedUp());
}

}  // namespace
