/*
 * Checks a button that turns a held or released state into a value moving along one of two curves.
 * The first tests drive the core by hand with explicit time steps; the others put the component in
 * a test world, where it takes its parameters at Start and advances with the stepped frames. There
 * the parameters are set first, one frame is stepped, and only then is the button pressed. The two
 * curves of Throttle() differ at 0, which tells them apart at rest.
 */
#include "presentation/input/AnalogButton.h"
#include "presentation/input/AnalogButtonCore.h"
#include "presentation/input/AnalogButtonParams.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Ref.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PelkoEngine::AnalogButton;
using PelkoEngine::AnalogButtonCore;
using PelkoEngine::AnalogButtonParams;

// At this step 15 frames make 0.25 s and 30 make 0.5 s, the full down time of Throttle(). Sums of
// it carry rounding error, so values in mid-travel are compared with a tolerance.
constexpr float kFrame = 1.0f / 60.0f;

// Rises over 0.5 s along value = t; falls over 1 s along value = 0.1 + 0.9 t.
AnalogButtonParams Throttle() {
    AnalogButtonParams params;
    params._pDownTime(0.5f);
    params._pDownCurve() = kiln::AnimationCurve::Linear(0, 0, 1, 1);
    params._pUpTime(1.0f);
    params._pUpCurve() = kiln::AnimationCurve::Linear(0, 0.1f, 1, 1);
    return params;
}

void RunFrames(AnalogButtonCore& core, bool down, int frames) {
    for (int i = 0; i < frames; ++i) core.Update(down, kFrame);
}

TEST(AnalogButtonCoreTest, HoldRisesAlongTheDownCurveAndReleaseFallsAlongTheUpCurve) {
    AnalogButtonCore core;
    core.SetParams(Throttle());
    EXPECT_FLOAT_EQ(core._pValue(), 0.1f) << "at rest: the up curve at 0";

    RunFrames(core, true, 15);   // 0.25 s
    // _pCurrTime() is a share of the travel, not seconds: 0.25 s / 0.5 s = 0.5.
    EXPECT_NEAR(core._pCurrTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(core._pValue(), 0.5f, 1e-4f);
    RunFrames(core, true, 45);   // 1 s held in all
    EXPECT_FLOAT_EQ(core._pCurrTime(), 1.0f);

    // A zero time step swaps the curve without moving along it, so the value is the up curve at 1.
    core.Update(false, 0.0f);
    EXPECT_FLOAT_EQ(core._pValue(), 1.0f) << "released at the top of the up curve";
    RunFrames(core, false, 30);
    EXPECT_NEAR(core._pCurrTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(core._pValue(), 0.55f, 1e-4f);
    RunFrames(core, false, 31);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 0.0f);

    // 0.2 s / 0.5 s puts the position at 0.4 with the button down, so SetFullyUp() has both a
    // state and a position to reset.
    core.Update(true, 0.2f);
    core.SetFullyUp();
    EXPECT_FALSE(core._pIsButtonDown());
    EXPECT_FLOAT_EQ(core._pValue(), 0.1f);
}

TEST(AnalogButtonCoreTest, ZeroTimesJumpAndParamsAreCopied) {
    AnalogButtonParams params = Throttle();
    params._pDownTime(0.0f);
    params._pUpTime(-1.0f);
    AnalogButtonCore core;
    core.SetParams(params);
    params._pDownCurve() = kiln::AnimationCurve::Constant(0, 1, 7.0f);   // the core keeps its own copy

    // A time of zero or less completes the travel in one update, even when that update itself has
    // no duration.
    core.Update(true, 0.0f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 1.0f);
    EXPECT_FLOAT_EQ(core._pValue(), 1.0f);
    core.Update(false, 0.0f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 0.0f);
}

// Two buttons on one world: throttle and brake, the brake cutting the throttle.
class AnalogButtonTest : public ::testing::Test {
protected:
    AnalogButton& MakeButton(const char* name) {
        AnalogButton* button = world.CreateObject(name).AddComponent<AnalogButton>();
        button->_pParams() = Throttle();
        return *button;
    }

    kiln::test::World world;
};

TEST_F(AnalogButtonTest, ValueFollowsPressAndReleaseOverFrames) {
    kiln::Ref<AnalogButton> button = &MakeButton("Throttle");
    world.Step(1, kFrame);   // Start copies the parameters
    button->OnPressed();
    world.Step(15, kFrame);
    EXPECT_NEAR(button->_pValue(), 0.5f, 1e-3f);
    world.Step(30, kFrame);
    EXPECT_FLOAT_EQ(button->_pValue(), 1.0f);
    button->OnReleased();
    world.Step(60, kFrame);
    EXPECT_NEAR(button->_pValue(), 0.1f, 1e-3f);
}

TEST_F(AnalogButtonTest, ToggleModeFlipsOnPressAndIgnoresRelease) {
    kiln::Ref<AnalogButton> button = &MakeButton("Toggle");
    button->_pIsToggle(true);
    world.Step(1, kFrame);
    // Through the messages scene data binds to the button's press and release.
    kiln::GameObject& object = button->gameObject();
    const char* steps[] = {"OnPressed", "OnReleased", "OnPressed", "OnReleased"};
    const bool heldAfter[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // No frame is stepped in this loop: component and core must agree as soon as the message
        // returns.
        kiln::Messages::SendMessage(object, steps[i]);
        EXPECT_EQ(button->_pIsButtonDown(), heldAfter[i]);
        EXPECT_EQ(button->_pCore()._pIsButtonDown(), heldAfter[i]);
    }
}

TEST_F(AnalogButtonTest, HeldOppositeButtonCutsTheValueAtOnce) {
    kiln::Ref<AnalogButton> throttle = &MakeButton("Throttle");
    kiln::Ref<AnalogButton> brake = &MakeButton("Brake");
    throttle->_pOppositeButton(brake.Get());
    world.Step(1, kFrame);
    throttle->OnPressed();
    world.Step(30, kFrame);
    throttle->OnReleased();
    world.Step(1, kFrame);
    ASSERT_GT(throttle->_pValue(), 0.9f) << "falling slowly from the top";

    brake->OnPressed();
    // Without the cut a second falling frame would still give about 0.97.
    world.Step(1, kFrame);
    EXPECT_FLOAT_EQ(throttle->_pValue(), 0.1f) << "the up curve at 0 in that frame";

    // Both held: the throttle is not cut.
    throttle->OnPressed();
    // The rise starts from the position 0 left by the cut, so 0.25 s gives 0.5.
    world.Step(15, kFrame);
    EXPECT_NEAR(throttle->_pValue(), 0.5f, 1e-3f);
}

TEST_F(AnalogButtonTest, ParamsAreEditorSetFields) {
    AnalogButton& button = MakeButton("FromData");
    std::string error;
    const kiln::Json params = kiln::Json::parse(R"({"_downTime": 2, "_downCurve": [[0, 0], [1, 10]],
                                                    "_upTime": 0, "_upCurve": [[0, 0]]})");
    // This must replace the values from MakeButton() before the first step. With those a 1 s hold
    // would reach 1; here 1 s / 2 s = 0.5, which is 5 on the new down curve.
    ASSERT_TRUE(kiln::Reflection::SetField(button, "_params", params, &error)) << error;
    ASSERT_TRUE(kiln::Reflection::SetField(button, "_isToggle", true, &error)) << error;
    kiln::Ref<AnalogButton> ref = &button;
    world.Step(1, kFrame);
    button.OnPressed();
    // If this release counted, the up time of 0 would drop the value to 0.
    button.OnReleased();   // ignored: toggle
    world.Step(60, kFrame);
    EXPECT_NEAR(ref->_pValue(), 5.0f, 0.01f);
}

}  // namespace
