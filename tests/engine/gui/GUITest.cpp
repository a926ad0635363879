/*
 * Drives the immediate-mode GUI with scripted mouse, wheel and keyboard input and checks what the
 * controls return. A test gives a GuiProbe a draw lambda, queues input on the world and calls
 * Step, which runs the lambda in OnGUI; results come back through captured variables. Mouse points
 * are given in GUI coordinates and pass through MoveMouseGui, which flips y for the input source.
 * The input must be queued before the Step that is to see it. The last fixture draws into a real
 * window and reads pixels back.
 */
#include "engine/gui/GUI.h"

#include "engine/gui/GUILayout.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "tests/engine/gui/GuiProbe.h"
#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kiln::GUI::Button;
using kiln::Rect;
using kiln::Vector2;
using kiln::test::GuiProbe;
using kiln::test::MoveMouseGui;
using kiln::test::World;

constexpr Rect kButton{100.0f, 100.0f, 200.0f, 50.0f};
constexpr Vector2 kInside{150.0f, 120.0f};
// Lies outside kButton, which spans 100 to 300 across and 100 to 150 down.
constexpr Vector2 kOutside{500.0f, 400.0f};

// One frame of mouse input: the pointer is moved first, then the action is applied, then the world
// steps once.
struct Step {
    enum class Action { None, Press, Release, Click } action = Action::None;
    Vector2 mouse;
};

// pressedPerFrame[i] is the value expected after steps[i], so the two vectors must have the same
// length; the loop takes its bound from steps alone.
struct ButtonCase {
    const char* name;
    bool enabled;
    std::vector<Step> steps;
    std::vector<bool> pressedPerFrame;
};

TEST(GuiButtonTest, ReportsThePressOnTheReleaseFrameOnlyWhenReleasedInside) {
    using A = Step::Action;
    const ButtonCase cases[] = {
        {"press, hold, release inside", true,
         {{A::Press, kInside}, {A::None, kInside}, {A::Release, kInside}, {A::None, kInside}},
         {false, false, true, false}},
        {"down and up in one frame", true, {{A::Click, kInside}, {A::None, kInside}}, {true, false}},
        {"released elsewhere", true, {{A::Press, kInside}, {A::None, kOutside}, {A::Release, kOutside}}, {false, false, false}},
        {"pressed elsewhere, released inside", true, {{A::Press, kOutside}, {A::None, kInside}, {A::Release, kInside}},
         {false, false, false}},
        {"disabled", false, {{A::Press, kInside}, {A::Release, kInside}, {A::Click, kInside}}, {false, false, false}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so a button left held or a press left pending by one case
        // cannot reach the next.
        World world;
        bool pressed = false;
        auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
        probe->draw = [&] {
            kiln::GUI::SetEnabled(c.enabled);
            pressed = Button(kButton, "OK");
        };
        // One idle frame with the pointer off the button, so that each case starts from the same
        // state.
        MoveMouseGui(world, kOutside);
        world.Step();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            MoveMouseGui(world, step.mouse);
            if (step.action == A::Press) world.input().PressMouse(0);
            if (step.action == A::Release) world.input().ReleaseMouse(0);
            if (step.action == A::Click) world.input().ClickMouse(0);
            // Cleared so that a true left from the frame before cannot pass for a press if draw
            // does not run in this one.
            pressed = false;
            world.Step();
            EXPECT_EQ(pressed, c.pressedPerFrame[i]) << "frame " << i;
        }
    }
}

TEST(GuiButtonTest, FirstButtonUnderTheMouseTakesThePress) {
    World world;
    std::vector<int> presses;
    auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    probe->draw = [&] {
        // Both buttons share one rectangle. The first call takes the press, although the second
        // button is drawn over it.
        if (Button(kButton, "under")) presses.push_back(1);
        if (Button(kButton, "over")) presses.push_back(2);
    };
    MoveMouseGui(world, kInside);
    world.input().ClickMouse(0);
    // The second frame shows that the click is neither repeated nor handed on to the other button.
    world.Step(2);
    EXPECT_EQ(presses, std::vector<int>{1});
}

TEST(GuiTest, EveryControlDrawsHeadlessWithoutErrors) {
    World world;
    kiln::test::LogCapture log;
    bool toggle = false;
    std::string text = "ab";
    auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    probe->draw = [&] {
        kiln::GUI::SetColor({1.0f, 0.5f, 0.5f, 0.5f});
        kiln::GUI::SetBackgroundColor(kiln::Color::black());
        kiln::GUI::SetDepth(-3);
        kiln::GUI::Box({0, 0, 300, 200}, "box <b>rich</b>\nsecond line");
        kiln::GUI::BeginGroup({20, 20, 100, 100});
        kiln::GUI::Label({0, 0, 500, 30}, "a label wider than its group");
        toggle = kiln::GUI::Toggle({0, 40, 100, 20}, toggle, "toggle");
        kiln::GUI::EndGroup();
        text = kiln::GUI::TextField({0, 250, 200, 24}, text, 5);
        // A style with nothing set is used for an empty rectangle and for one wholly off screen,
        // so that degenerate sizes go through the drawing code too.
        kiln::GUIStyle empty;
        kiln::GUI::Label({0, 0, 0, 0}, "", empty);
        kiln::GUI::Label({-50, -50, 10, 10}, "off screen, zero padding", empty);
    };
    world.Step(3);
    // One OnGUI pass for each stepped frame.
    EXPECT_EQ(probe->passes, 3);
    EXPECT_TRUE(log.entries().empty()) << log.Dump();
}

TEST(GuiTest, StateIsResetAtEachPassStart) {
    World world;
    std::vector<std::string> atStart;
    auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    probe->draw = [&] {
        // Records the state before this pass changes it, so the second entry shows whether the
        // changes of the first pass leaked through.
        atStart.push_back(std::to_string(kiln::GUI::enabled()) + " " + std::to_string(kiln::GUI::depth()) + " " +
                          std::to_string(kiln::GUI::skin().button.fontSize) + " " +
                          std::to_string(kiln::GUI::color().g));
        kiln::GUI::SetEnabled(false);
        kiln::GUI::SetDepth(7);
        kiln::GUI::SetColor(kiln::Color::black());
        // Writes through the reference that skin() returns, so the skin's contents must be
        // restored as well as the plain settings.
        kiln::GUI::skin().button.fontSize = 40;
    };
    world.Step(2);
    // In order: enabled, depth, button font size and the green part of the color. Black has green
    // 0, so a color that leaked would end the second entry in 0.000000.
    EXPECT_EQ(atStart, (std::vector<std::string>{"1 0 0 1.000000", "1 0 0 1.000000"}));
}

// A scroll view with two buttons for the tests below. Set scroll, call Draw to install the lambda,
// then step; each pass writes the position BeginScrollView returns back into scroll. The two flags
// stay true once set, so a press in an earlier frame is still visible later.
struct ScrollFixture {
    World world;
    // Its initializer uses world, so world has to be declared first.
    GuiProbe* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    Vector2 scroll;
    bool lowerPressed = false;
    bool upperPressed = false;
    // View at (100, 100), 200 x 100, over content 180 x 400: only a vertical bar.
    void Draw() {
        // Captures this, so the fixture must stay where it is once Draw has been called.
        probe->draw = [this] {
            scroll = kiln::GUI::BeginScrollView({100, 100, 200, 100}, scroll, {0, 0, 180, 400});
            upperPressed = Button({0, 60, 100, 30}, "upper") || upperPressed;
            lowerPressed = Button({0, 200, 100, 30}, "lower") || lowerPressed;
            kiln::GUI::EndScrollView();
        };
    }
};

TEST(GuiScrollViewTest, ContentIsOffsetByTheScrollPositionAndClippedToTheView) {
    ScrollFixture f;
    f.scroll = {0, 150};
    f.Draw();
    // "lower" spans 100 + 200 - 150 = 150 .. 180 on screen.
    MoveMouseGui(f.world, {150, 160});
    f.world.input().ClickMouse(0);
    f.world.Step();
    EXPECT_TRUE(f.lowerPressed);
    // "upper" sits at 10 .. 40, above the view: clipped away.
    MoveMouseGui(f.world, {150, 20});
    f.world.input().ClickMouse(0);
    f.world.Step();
    EXPECT_FALSE(f.upperPressed);
    // 150 lies within the range of 0 to 300, so clamping leaves it alone.
    EXPECT_EQ(f.scroll.y, 150.0f);
}

TEST(GuiScrollViewTest, ScrollPositionIsClampedAndMovedByTheWheel) {
    ScrollFixture f;
    f.scroll = {50, 1000};
    f.Draw();
    f.world.Step();
    EXPECT_EQ(f.scroll.x, 0.0f);     // content narrower than the view
    EXPECT_EQ(f.scroll.y, 300.0f);   // 400 - 100
    f.scroll = {0, 0};
    MoveMouseGui(f.world, {150, 150});
    f.world.input().Scroll({0, -1});   // towards the user: down
    f.world.Step();
    // One wheel step moves the content by 40.
    EXPECT_EQ(f.scroll.y, 40.0f);
    // x = 600 is well past the view's right edge at 300.
    MoveMouseGui(f.world, {600, 150});
    f.world.input().Scroll({0, -1});   // not over the view
    f.world.Step();
    EXPECT_EQ(f.scroll.y, 40.0f);
}

TEST(GuiScrollViewTest, HoldingTheScrollBarMovesTheContent) {
    ScrollFixture f;
    f.Draw();
    // The bar lies along the view's right edge at 300; half its width further in is its centre
    // line.
    const float barX = 100 + 200 - kiln::GUISkin::Default().verticalScrollbar.fixedWidth * 0.5f;
    MoveMouseGui(f.world, {barX, 150});   // the middle of the bar
    f.world.input().PressMouse(0);
    f.world.Step();
    // The point pressed, as a fraction of the bar, picks the part of the content that is brought
    // to the middle of the view.
    EXPECT_EQ(f.scroll.y, 150.0f);       // 0.5 x 400 - 100 / 2
    f.world.input().ReleaseMouse(0);
    f.world.Step();
    EXPECT_FALSE(f.lowerPressed);
}

TEST(GuiTest, TextFieldTakesTypedTextOnlyAfterItIsPressed) {
    World world;
    std::string text = "ab";
    auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    probe->draw = [&] { text = kiln::GUI::TextField(kButton, text, 6); };
    // Typed before the field has been pressed, so it is dropped and not kept for later: no such x
    // turns up in the text below.
    world.input().TypeText("x");
    world.Step();
    EXPECT_EQ(text, "ab");
    MoveMouseGui(world, kInside);
    world.input().ClickMouse(0);
    world.Step();
    // "ab" grows to "abcd", the two backspaces take it back to "ab", "xyz" follows, the newline is
    // left out and "w" fills the sixth and last place.
    world.input().TypeText("cd\b\bxyz\nw");
    world.Step();
    EXPECT_EQ(text, "abxyzw");
    MoveMouseGui(world, kOutside);
    world.input().ClickMouse(0);
    world.input().TypeText("q");
    world.Step();
    EXPECT_EQ(text, "abxyzw");
}

TEST(GuiTest, CallsOutsideOnGuiLogOneErrorAndReturnDefaults) {
    World world;
    kiln::test::LogCapture log;
    EXPECT_FALSE(Button(kButton, "OK"));
    // The same call again: the error is logged once for the function, not once for each call.
    EXPECT_FALSE(Button(kButton, "OK"));
    EXPECT_TRUE(kiln::GUI::Toggle(kButton, true, "t"));
    // The content is smaller than the view, so a working scroll view would clamp to (0, 0).
    // Getting (3, 4) back shows that the argument is returned untouched.
    const Vector2 scroll = kiln::GUI::BeginScrollView(kButton, {3, 4}, {0, 0, 10, 10});
    EXPECT_EQ(scroll.x, 3.0f);
    EXPECT_EQ(scroll.y, 4.0f);
    kiln::GUILayout::Label("x");
    EXPECT_FALSE(kiln::GUI::isInGuiPass());
    EXPECT_EQ(log.Count(kiln::LogType::Error, "GUI::Button: only allowed inside OnGUI"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "GUI::Toggle"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "GUI::BeginScrollView"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "GUILayout::Label"), 1);
}

TEST(GuiTest, UnclosedGroupIsReportedAndClosedAtPassEnd) {
    World world;
    kiln::test::LogCapture log;
    bool pressed = false;
    int pass = 0;
    auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    probe->draw = [&] {
        // Only the first pass leaves its group open. If the group lasted into the second pass, the
        // button would be shifted by (500, 500) and clipped to 10 x 10, and the click at kInside
        // would miss it.
        if (pass++ == 0) kiln::GUI::BeginGroup({500, 500, 10, 10});
        pressed = Button(kButton, "OK") || pressed;
    };
    world.Step();
    EXPECT_EQ(log.Count(kiln::LogType::Error, "still open"), 1);
    MoveMouseGui(world, kInside);
    world.input().ClickMouse(0);
    world.Step();
    EXPECT_TRUE(pressed);   // the next pass starts at the screen again
}

}  // namespace

namespace kiln::test {
namespace {

// Draws over the scene in a small window (Xvfb, or SDL's offscreen driver)
// and reads the pixels back; skips where no window can open.
class GuiWindowTest : public SmallWindowTest {
protected:
    void SetUp() override {
        SmallWindowTest::SetUp();
        // The base SetUp returns here even when no window opened, and the camera is of use only
        // with one.
        if (!windowOpen()) return;
        AddBlackCamera(world);
    }

    World world;
};

TEST_F(GuiWindowTest, ABoxDrawsOverTheSceneAtTheTopLeft) {
    auto* probe = world.CreateObject("Gui").AddComponent<GuiProbe>();
    probe->draw = [] {
        GUIStyle red;
        red.normal.background = Color::red();
        GUI::Box({0, 0, 32, 32}, "", red);
        GUI::Label({0, 40, 64, 20}, "text");
    };
    for (int pass = 0; pass < 2; ++pass) {   // twice: the second window must get fresh GL objects
        world.Step();
        const int w = Window::drawableWidth(), h = Window::drawableHeight();
        // Pixel rows count from the bottom, unlike GUI coordinates, so h - h / 8 is near the top.
        // In a 64 x 64 drawable the first sample is 8 from the left and 8 from the top, inside the
        // 32 x 32 box, and the second is in the opposite corner, outside it.
        const auto topLeft = PixelAt(w / 8, h - h / 8);
        const auto bottomRight = PixelAt(w - w / 8, h / 8);
        EXPECT_GE(topLeft[0], 250);
        EXPECT_LE(topLeft[1], 5);
        EXPECT_LE(bottomRight[0], 5);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        Window::Close();
        world.Step();   // headless in between
        ASSERT_TRUE(Window::Open("kiln gui test", 64, 64));
    }
}

}  // namespace
}  // namespace kiln::test
