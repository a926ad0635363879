/*
 * Feeds a ScriptedInputSource and checks what Input reports for keys, mouse, touches, axes, text
 * and sensors. Calls on the source are gathered until Step runs a frame; only then do the static
 * Input getters show them. Several tests walk through a table whose rows share one world, so a row
 * starts from the state the row before it left and the order of the rows is part of the test.
 * Edges, typed text and scrolling last for one frame, while held keys and a quit request persist.
 */
#include "engine/input/Input.h"

#include "engine/input/ScriptedInputSource.h"

#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kiln {
namespace {

struct KeyFrame {
    const char* name;
    std::function<void(ScriptedInputSource&)> script;   // before the frame
    // held is the state at the end of the frame; down and up tell whether such an edge occurred
    // within it. A tap therefore gives false, true, true.
    bool held, down, up;
};

TEST(InputTest, KeyEdgesLastOneFrameAndSurviveATapInsideAFrame) {
    const KeyFrame frames[] = {
        {"press", [](ScriptedInputSource& in) { in.PressKey(KeyCode::Space); }, true, true, false},
        {"keep holding", [](ScriptedInputSource&) {}, true, false, false},
        {"press again while held", [](ScriptedInputSource& in) { in.PressKey(KeyCode::Space); }, true, false, false},
        {"release", [](ScriptedInputSource& in) { in.ReleaseKey(KeyCode::Space); }, false, false, true},
        {"stay up", [](ScriptedInputSource&) {}, false, false, false},
        {"tap inside one frame", [](ScriptedInputSource& in) { in.TapKey(KeyCode::Space); }, false, true, true},
        {"after the tap", [](ScriptedInputSource&) {}, false, false, false},
        {"press", [](ScriptedInputSource& in) { in.PressKey(KeyCode::Space); }, true, true, false},
        {"release and press again inside one frame",
         [](ScriptedInputSource& in) {
             // The key is held before and after this frame, yet both edges must be reported, or a
             // quick second press would be lost.
             in.ReleaseKey(KeyCode::Space);
             in.PressKey(KeyCode::Space);
         },
         true, true, true},
    };
    test::World world;
    for (const KeyFrame& f : frames) {
        SCOPED_TRACE(f.name);
        f.script(world.input());
        world.Step();
        EXPECT_EQ(Input::GetKey(KeyCode::Space), f.held);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), f.down);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), f.up);
        // Space is the only key the script touches, so the "any key" values must match it.
        EXPECT_EQ(Input::anyKey(), f.held);
        EXPECT_EQ(Input::anyKeyDown(), f.down);
        EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    }
}

TEST(InputTest, MouseButtonsFollowTheSameEdgesAndYIsUp) {
    test::World world;
    ScriptedInputSource& in = world.input();
    in.SetMousePosition({40, 0});   // bottom row
    in.ClickMouse(0);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Mouse buttons can also be read as key codes, and they count for anyKeyDown.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::mousePosition().x, 40.0f);
    EXPECT_EQ(Input::mousePosition().y, 0.0f);

    in.PressMouse(1);
    in.SetMousePosition({40, 300});
    world.Step();
    EXPECT_TRUE(Input::GetMouseButton(1));
    // The click on button 0 belonged to the frame before, so its edge is gone although button 1
    // was pressed since.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition().y, 300.0f);
    world.Step();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST(InputTest, TouchGoesThroughBeganMovedStationaryEnded) {
    test::World world;
    ScriptedInputSource& in = world.input();
    world.Step();
    struct Expect {
        const char* name;
        std::function<void()> script;
        TouchPhase phase;
        // position is where the finger is at the end of the frame, delta its way since the frame
        // before: the last row goes from x = 110 to 120, so its delta is 10 even though the finger
        // also lifts.
        Vector2 position, delta;
    };
    const Expect steps[] = {
        {"down", [&] { in.BeginTouch(3, {100, 100}); }, TouchPhase::Began, {100, 100}, {0, 0}},
        {"drag", [&] { in.MoveTouch(3, {110, 95}); }, TouchPhase::Moved, {110, 95}, {10, -5}},
        {"hold still", [] {}, TouchPhase::Stationary, {110, 95}, {0, 0}},
        {"drag and lift", [&] {
             in.MoveTouch(3, {120, 95});
             in.EndTouch(3);
         },
         TouchPhase::Ended, {120, 95}, {10, 0}},
    };
    for (const Expect& e : steps) {
        SCOPED_TRACE(e.name);
        e.script();
        world.Step();
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        EXPECT_EQ(t.phase, e.phase);
        EXPECT_EQ(t.position, e.position);
        EXPECT_EQ(t.deltaPosition, e.delta);
        EXPECT_EQ(t.tapCount, 1);
    }
    // Ended is reported for one frame, then the touch leaves the list.
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // deltaTime counts from the last move: two still frames make 0.04 s.
    in.BeginTouch(1, {10, 10});
    world.Step();
    world.Step();
    in.MoveTouch(1, {20, 10});
    world.Step();
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.04f, 1e-5f);
}

TEST(InputTest, TouchInsideOneFrameStillBeginsAndEnds) {
    test::World world;
    ScriptedInputSource& in = world.input();
    in.BeginTouch(0, {50, 60});
    // Both events arrive before the first frame, but a touch has one phase per frame, so the end
    // is held back until the next one and no reader misses Began.
    in.EndTouch(0);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 60));

    // A quick second tap near the first counts as a double tap; a far one does not.
    in.BeginTouch(0, {55, 60});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    in.EndTouch(0);
    world.Step();
    in.BeginTouch(0, {400, 60});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST(InputTest, FingersKeepContactOrderAndLostFingersCancel) {
    test::World world;
    ScriptedInputSource& in = world.input();
    // The higher finger id touches first, so the order of the list cannot come from sorting by id.
    in.BeginTouch(7, {1, 1});
    world.Step();
    in.BeginTouch(2, {2, 2});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    // The canceled finger keeps index 0 for the frame that reports it, so finger 2 does not move
    // up yet.
    in.CancelTouch(7);
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    // A new source knows nothing of finger 2: it is canceled, not left hanging.
    Input::SetSource(std::make_shared<ScriptedInputSource>());
    world.Step();
    // Finger 7 has left the list by now; the one entry is finger 2.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputTest, GetTouchOutOfRangeAssertsAndGivesADefault) {
    test::World world;
    test::LogCapture log;
    world.Step();
    // No finger is down, so even index 0 is out of range. The call still returns, with a zeroed
    // Touch.
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.tapCount, 0);
    EXPECT_EQ(log.Count(LogType::Assert, "GetTouch"), 1);
}

TEST(InputTest, AxisSmoothingRunsOnUnscaledTimeAndSnapsOnReversal) {
    test::World world;
    ScriptedInputSource& in = world.input();
    world.SetTimeScale(0.0f);   // frozen game time must not freeze menus read by axis
    world.Step(1, 0.1f);
    struct Step {
        const char* name;
        std::function<void()> script;
        // With steps of 0.1 s the smoothed value moves by 0.3 a frame, or 3 a second, towards raw:
        // 0.3, 0.6, 0.9, then 1 instead of 1.2. On reversal 0.7 is dropped to 0 before the step,
        // which gives -0.3 and not 0.4. When opposite keys cancel, raw is 0 and the value eases
        // back from -0.6 to -0.3.
        float raw, smoothed;
    };
    const Step steps[] = {
        {"press D", [&] { in.PressKey(KeyCode::D); }, 1, 0.3f},
        {"hold", [] {}, 1, 0.6f},
        {"right arrow too", [&] { in.PressKey(KeyCode::RightArrow); }, 1, 0.9f},
        {"capped at 1", [] {}, 1, 1.0f},
        {"release both", [&] { in.ReleaseKey(KeyCode::D); in.ReleaseKey(KeyCode::RightArrow); }, 0, 0.7f},
        {"reverse: snaps to 0 first", [&] { in.PressKey(KeyCode::LeftArrow); }, -1, -0.3f},
        {"A with left: still -1", [&] { in.PressKey(KeyCode::A); }, -1, -0.6f},
        {"opposite keys cancel", [&] { in.PressKey(KeyCode::D); }, 0, -0.3f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.script();
        world.Step(1, 0.1f);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), s.raw);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.smoothed, 1e-5f);
        // The keys used here belong to the horizontal axis alone and must not disturb the other
        // one.
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    }

    in.SetAxis("Vertical", 0.9f);
    // A, D and the left arrow are still held here; the override takes their place.
    in.SetAxis("Horizontal", 5.0f);
    world.Step(1, 0.1f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.9f);   // an override is a stick: no smoothing
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.9f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // clamped
    in.ClearAxis("Vertical");
    world.Step(1, 0.1f);
    // With the override gone and no vertical key held, the axis reads 0 at once and does not ease
    // down from 0.9.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST(InputTest, UnknownAxisLogsOneErrorPerNameAndReadsZero) {
    test::World world;
    test::LogCapture log;
    world.Step();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // Shares the record of reported names with GetAxis, so this second read of the same name adds
    // no error.
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Fire1"), 0.0f);
    EXPECT_EQ(log.Count(LogType::Error, "\"Jump\""), 1);
    EXPECT_EQ(log.Count(LogType::Error, "\"Fire1\""), 1);

    world.input().SetAxis("Jump", -0.5f);   // an override makes any name known
    world.Step();
    EXPECT_EQ(Input::GetAxis("Jump"), -0.5f);
}

TEST(InputTest, PerFrameValuesClearAndQuitStays) {
    test::World world;
    ScriptedInputSource& in = world.input();
    // Within a frame typed text is joined in order and scroll amounts are summed: 1 + 2 = 3.
    in.TypeText("h");
    in.TypeText("i");
    in.Scroll({0, 1});
    in.Scroll({0, 2});
    in.RequestQuit();
    world.Step();
    EXPECT_EQ(Input::inputString(), "hi");
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    EXPECT_TRUE(Input::quitRequested());
    world.Step();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
    // Unlike the text and the scrolling, the request outlives its frame, so code that looks later
    // still sees it.
    EXPECT_TRUE(Input::quitRequested());
}

TEST(InputTest, DeviceSensorsAreStandInsTheScriptCanSet) {
    test::World world;
    ScriptedInputSource& in = world.input();
    world.Step();
    // The value when the script has set none: one unit down the y axis.
    EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));
    Input::SetGyroEnabled(true);
    world.Step();
    EXPECT_FALSE(Input::gyro().enabled);   // no gyroscope to enable

    in.SetGyroAvailable(true);
    in.SetGyroGravity({0, -0.5f, 0.866f});
    in.SetAcceleration({0.1f, -0.9f, 0});
    world.Step();
    // SetGyroEnabled is not called again: the request made while there was no gyroscope is
    // remembered and takes effect once one is available.
    EXPECT_TRUE(Input::gyro().enabled);
    EXPECT_EQ(Input::gyro().gravity, Vector3(0, -0.5f, 0.866f));
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, -0.9f, 0));
}

}  // namespace
}  // namespace kiln
