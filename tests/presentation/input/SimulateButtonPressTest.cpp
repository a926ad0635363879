/*
 * Checks two ways of pressing a UI button from code: an attempt that plays a fake touch through
 * the input module over two frames, and a success that raises the click directly. ButtonScene
 * builds the canvas, the button and a click counter; the event system is added separately, since
 * some tests need it without the overridable module or not at all. The attempt relies on the touch
 * overrides of OverridableInput, which must hand back to real input when the tap ends.
 */
#include "presentation/input/SimulateButtonPress.h"

#include "presentation/input/OverridableInput.h"
#include "presentation/input/OverridableInputModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using PelkoEngine::OverridableInput;
using PelkoEngine::OverridableInputModule;

// An overlay canvas with one button off the screen's centre, and its clicks.
struct ButtonScene {
    explicit ButtonScene(kiln::test::World& world) {
        kiln::Screen::SetResolution(800, 600);
        kiln::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = world.CreateObject("Play");
        object.transform().SetParent(&canvas.transform(), false);
        kiln::RectTransform& rt = kiln::RectTransform::Ensure(object);
        rt.SetSizeDelta({120, 40});
        // At 120 x 40 and (200, -100) from the centre, the button is far enough out that a touch
        // aimed at the centre would miss it.
        rt.SetAnchoredPosition({200, -100});
        object.AddComponent<kiln::Image>();
        button = object.AddComponent<kiln::Button>();
        button->onClick().AddListener([this] { ++clicks; });
    }
    // The click listener holds `this`; a copy would have a counter of its own that no click
    // reaches.
    ButtonScene(const ButtonScene&) = delete;

    static void AddEventSystem(kiln::test::World& world, bool moduleFirst) {
        kiln::GameObject& object = world.CreateObject("EventSystem");
        if (moduleFirst) object.AddComponent<OverridableInputModule>();
        object.AddComponent<kiln::EventSystem>();
        if (!moduleFirst) object.AddComponent<OverridableInputModule>();
    }

    kiln::Ref<kiln::Button> button;
    int clicks = 0;
};

class SimulateButtonPressTest : public ::testing::Test {
protected:
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Declared after world because its constructor builds the scene in it.
    ButtonScene scene{world};
};

TEST(SimulateButtonPressAttemptTest, TapsTheButtonOverTwoFramesThenRealInputReturns) {
    for (const bool moduleFirst : {false, true}) {
        SCOPED_TRACE(moduleFirst ? "module added before the event system" : "module added after it");
        // Each pass needs a world of its own, so this test does not use the fixture.
        kiln::test::World world;
        kiln::test::LogCapture log;
        ButtonScene scene(world);
        ButtonScene::AddEventSystem(world, moduleFirst);
        world.Step(1);
        OverridableInput* input = OverridableInput::_pInstance();
        ASSERT_NE(input, nullptr);

        SimulateButtonPress::SimulateButtonPressAttempt(*scene.button);
        world.Step(1);
        EXPECT_EQ(scene.clicks, 0) << "the touch has only begun";
        EXPECT_TRUE(scene.button->isPressed());
        world.Step(1);
        EXPECT_EQ(scene.clicks, 1) << "ended on the button: a click";
        // Both overrides must be empty again, or later frames would go on seeing the fake touch.
        EXPECT_FALSE(input->_pGetTouchOverride());
        EXPECT_FALSE(input->_pGetTouchCountOverride());
        EXPECT_EQ(input->touchCount(), 0);
        world.Step(3);
        EXPECT_EQ(scene.clicks, 1);
    }
}

TEST_F(SimulateButtonPressTest, AttemptWithoutTheModuleLogsAndPressesNothing) {
    world.CreateObject("EventSystem").AddComponent<kiln::EventSystem>();
    SimulateButtonPress::SimulateButtonPressAttempt(*scene.button);
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "[SimulateButtonPress] Cannot simulate button press without OverridableInput"),
              1);
    // Further frames rule out a click that arrives late.
    world.Step(3);
    EXPECT_EQ(scene.clicks, 0);
}

TEST_F(SimulateButtonPressTest, SuccessInvokesTheClickAtOnce) {
    // There is no event system and no frame is stepped, so the click cannot come from a touch.
    SimulateButtonPress::SimulateButtonPressSuccess(*scene.button);
    EXPECT_EQ(scene.clicks, 1);
}

TEST_F(SimulateButtonPressTest, OverridesReplaceTheRealTouches) {
    ButtonScene::AddEventSystem(world, false);
    OverridableInput* input = OverridableInput::_pInstance();
    ASSERT_NE(input, nullptr);
    world.input().BeginTouch(4, {10, 10});
    world.Step(1);
    EXPECT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 4);

    kiln::Touch fake;
    fake.fingerId = 9;
    // Overrides answer the next call without a step, and they replace the real touch instead of
    // adding to it: the count is 2, not 3.
    input->_pGetTouchCountOverride([] { return 2; });
    input->_pGetTouchOverride([fake](int) { return fake; });
    EXPECT_EQ(input->touchCount(), 2);
    EXPECT_EQ(input->GetTouch(0).fingerId, 9);

    kiln::DestroyImmediate(&input->gameObject());
    EXPECT_EQ(OverridableInput::_pInstance(), nullptr);
}

}  // namespace
