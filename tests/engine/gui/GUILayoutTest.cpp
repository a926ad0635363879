/*
 * Runs automatic layout inside a GuiProbe's OnGUI and checks the rectangles, presses and scroll
 * range that come out. The draw lambdas write into locals of the test by reference, so after Step
 * these hold what the latest pass produced. Some results depend on sizes learned in an earlier
 * frame, which is why the number of steps before a check matters.
 */
#include "engine/gui/GUILayout.h"

#include "engine/gui/GUI.h"
#include "engine/test/World.h"
#include "tests/engine/gui/GuiProbe.h"

#include <gtest/gtest.h>

namespace {

using kiln::Rect;
using kiln::GUILayout::Width;
using kiln::GUILayout::Height;

TEST(GuiLayoutTest, ElementsStackDownAnAreaAndFlexibleSpacePushesToTheFarEnd) {
    kiln::test::World world;
    Rect label;
    Rect button;
    Rect right;
    Rect below;
    auto* probe = world.CreateObject("Gui").AddComponent<kiln::test::GuiProbe>();
    probe->draw = [&] {
        kiln::GUILayout::BeginArea({10, 20, 300, 400});
        kiln::GUILayout::Label("first");
        label = kiln::GUILayout::GetLastRect();
        kiln::GUILayout::Button("second", {Height(40)});
        button = kiln::GUILayout::GetLastRect();
        kiln::GUILayout::BeginHorizontal();
        // Takes up the width the 50 wide button leaves in the row, so the button ends at the
        // area's right edge less its own margin.
        kiln::GUILayout::FlexibleSpace();
        kiln::GUILayout::Button("x", {Width(50), Height(30)});
        right = kiln::GUILayout::GetLastRect();
        kiln::GUILayout::EndHorizontal();
        kiln::GUILayout::Label("after");
        below = kiln::GUILayout::GetLastRect();
        kiln::GUILayout::EndArea();
    };
    world.Step(2);   // flexible space settles on the second frame
    const kiln::GUIStyle& labelStyle = kiln::GUI::skin().label;
    // GetLastRect leaves out the area's origin: x is the left margin alone, not 10 plus the
    // margin.
    EXPECT_FLOAT_EQ(label.x, static_cast<float>(labelStyle.margin.left));   // area coordinates
    EXPECT_FLOAT_EQ(label.width, 300.0f - labelStyle.margin.horizontal());  // stretches across
    EXPECT_FLOAT_EQ(label.height, labelStyle.CalcHeight("first", label.width));
    EXPECT_GE(button.y, label.yMax());
    EXPECT_FLOAT_EQ(button.height, 40.0f);
    EXPECT_NEAR(right.xMax(), 300.0f - kiln::GUI::skin().button.margin.right, 0.01f);
    EXPECT_GE(right.y, button.yMax());
    EXPECT_GE(below.y, right.yMax());
}

TEST(GuiLayoutTest, ButtonInAreaIsPressedAtItsScreenPlace) {
    kiln::test::World world;
    bool pressed = false;
    auto* probe = world.CreateObject("Gui").AddComponent<kiln::test::GuiProbe>();
    probe->draw = [&] {
        kiln::GUILayout::BeginArea({400, 300, 200, 100});
        // The Button call stands before the "or" so that it runs in every pass; the other way
        // round, an earlier press would short-circuit it and the button would no longer be drawn.
        pressed = kiln::GUILayout::Button("go", {Height(50)}) || pressed;
        kiln::GUILayout::EndArea();
    };
    world.Step();
    // 20 right of and 20 below the area's corner at (400, 300), which falls on the 50 high button.
    kiln::test::MoveMouseGui(world, {420, 320});
    world.input().ClickMouse(0);
    world.Step();
    EXPECT_TRUE(pressed);
}

TEST(GuiLayoutTest, ScrollViewContentSizeComesFromWhatItHeld) {
    kiln::test::World world;
    kiln::Vector2 scroll{0, 10000};
    auto* probe = world.CreateObject("Gui").AddComponent<kiln::test::GuiProbe>();
    probe->draw = [&] {
        kiln::GUILayout::BeginArea({0, 0, 200, 100});
        scroll = kiln::GUILayout::BeginScrollView(scroll);
        kiln::GUILayout::Label("tall", {Width(150), Height(500)});
        kiln::GUILayout::EndScrollView();
        kiln::GUILayout::EndArea();
    };
    world.Step();                 // first frame: the content size is not known yet
    // The first pass wrote its own result back to scroll, so the oversized request is made again
    // now that the content size is known.
    scroll = {0, 10000};
    world.Step();
    const auto& margin = kiln::GUI::skin().label.margin;
    // The furthest scroll is the content height, label plus its vertical margins, less the 100
    // high view.
    EXPECT_FLOAT_EQ(scroll.y, 500.0f + margin.vertical() - 100.0f);
}

TEST(GuiLayoutTest, MismatchedEndIsReported) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* probe = world.CreateObject("Gui").AddComponent<kiln::test::GuiProbe>();
    probe->draw = [] {
        kiln::GUILayout::BeginHorizontal();
        // The innermost open group here is the horizontal one, so EndArea has nothing of its own
        // kind to close.
        kiln::GUILayout::EndArea();
        kiln::GUILayout::EndHorizontal();
    };
    world.Step();
    EXPECT_EQ(log.Count(kiln::LogType::Error, "GUILayout::EndArea: no matching Begin"), 1);
}

}  // namespace
