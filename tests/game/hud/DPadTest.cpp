/*
 * Tests the on-screen pad on the real game screen, together with the player input it displays.
 * DPadRig builds both and offers positions in two spaces: the pad within the screen rectangle, and
 * the knob relative to the pad. Some tests call the pad's mapping and knob methods directly, while
 * others script a mouse and step the world, so that input flows through the player's drag to the
 * pad. The last one checks that a touch takes over from the tutorial.
 */
#include "game/hud/DPad.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include "game/input/PlayerInput.h"

#include <gtest/gtest.h>

#include "tests/game/hud/HudTestSupport.h"

namespace {

using kiln::Vector2;
using kiln::Vector3;

// The default test screen is 1280 x 720: a drag radius of 0.1 is 72 pixels
// and the pad 144 units across.
constexpr float kRadius = 72.0f;

// The shipped screen, shown, with the player's input beside it.
struct DPadRig {
    DPadRig() {
        // This option is static, so it is set here for every rig; with it off, the stick's centre
        // is expected to stay put during the drag below.
        PlayerInput::_pDoDragAtLimits(false);
        kiln::GameObject& player = rig.w.world.CreateObject("Player");
        // The drag radius is set before the input component is activated. The screen is shown
        // after that, and the pad sizes itself from the radius then.
        player.SetActive(false);
        input = player.AddComponent<PlayerInput>();
        EXPECT_TRUE(kiln::Reflection::SetField(*input, "_dragRadiusAsPortionOfScreen", 0.1f));
        player.SetActive(true);
        rig.w.Begin();
        rig.Show();
        pad = hudtest::ChildComponent<DPad>(rig.Root(), "SafeArea/DPad");
        knob = hudtest::ChildComponent<kiln::RectTransform>(rig.Root(), "SafeArea/DPad/Knob");
        hand = hudtest::ChildComponent<kiln::CanvasGroup>(rig.Root(), "SafeArea/DPad/Hand");
        screenRect = kiln::RectTransform::Of(rig.Root());
    }

    // The pad's centre in the screen rectangle's space.
    Vector2 PadInScreen() const {
        // Going through the world position makes the result comparable with DeviceSpace2UISpace,
        // whatever lies between the pad and the screen root.
        const Vector3 local = screenRect->transform().InverseTransformPoint(pad->transform().position());
        return {local.x, local.y};
    }
    // The knob's offset from the pad's centre, pad units.
    Vector2 KnobOffset() const {
        const Vector3 local = knob->transform().localPosition();
        return {local.x, local.y};
    }

    hudtest::InGameScreenRig rig;
    PlayerInput* input = nullptr;
    DPad* pad = nullptr;
    kiln::RectTransform* knob = nullptr;
    kiln::CanvasGroup* hand = nullptr;
    kiln::RectTransform* screenRect = nullptr;
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(DPadTest, ShowingTheScreenHidesAndSizesThePad) {
    DPadRig d;
    ASSERT_NE(d.pad, nullptr);
    ASSERT_NE(d.knob, nullptr);
    EXPECT_FALSE(d.pad->gameObject().activeSelf());
    const kiln::Rect rect = kiln::RectTransform::Of(d.pad->gameObject())->rect();
    EXPECT_NEAR(rect.width, 2.0f * kRadius, 0.01f);
    EXPECT_NEAR(rect.height, 2.0f * kRadius, 0.01f);
}

TEST(DPadTest, ScreenPointsMapOntoTheScreenRectangleAndClampToIt) {
    DPadRig d;
    const kiln::Rect area = d.screenRect->rect();
    struct Case {
        const char* name;
        Vector2 point;
        Vector2 expected;
    };
    // Expected points come from the rectangle's own edges, so the cases do not assume where its
    // origin lies. Each axis clamps on its own: (-50, 5000) ends at the left edge and the top
    // edge.
    const Case cases[] = {
        {"bottom left pixel", {0.0f, 0.0f}, {area.xMin(), area.yMin()}},
        {"middle", {640.0f, 360.0f}, {area.center().x, area.center().y}},
        {"top right corner", {1280.0f, 720.0f}, {area.xMax(), area.yMax()}},
        {"left of and above the screen", {-50.0f, 5000.0f}, {area.xMin(), area.yMax()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(d.pad->DeviceSpace2UISpace(c.point), c.expected);
    }
}

TEST(DPadTest, TheKnobShowsTheStickWithinThePad) {
    DPadRig d;
    struct Case {
        const char* name;
        Vector2 stick;
        Vector2 offset;
    };
    // One unit of stick is one radius, so 0.75 moves the knob 54 units. Clamping is per axis, not
    // to a circle: (1, 1) reaches the corner at (72, 72), while -3 stops at -72.
    const Case cases[] = {
        {"centred stick", {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"a fresh touch: three eighths of the pad above the centre", {0.0f, 0.75f}, {0.0f, 0.375f * 2.0f * kRadius}},
        {"top right", {1.0f, 1.0f}, {kRadius, kRadius}},
        {"beyond the rim clamps", {-3.0f, 0.0f}, {-kRadius, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.pad->SetDPadKnobPosition(c.stick);
        ExpectNear(d.KnobOffset(), c.offset);
    }
}

TEST(DPadTest, ThePadFollowsThePlayersDrag) {
    DPadRig d;
    kiln::ScriptedInputSource& pointer = d.rig.w.world.input();
    pointer.SetMousePosition({300.0f, 200.0f});
    pointer.PressMouse(0);
    d.rig.w.world.Step(1);
    ASSERT_TRUE(d.input->_pIsDragging());
    EXPECT_TRUE(d.pad->gameObject().activeSelf());
    // The stick's centre sits 0.75 radius below the touch.
    const Vector2 centre = d.pad->DeviceSpace2UISpace({300.0f, 200.0f - 0.75f * kRadius});
    ExpectNear(d.PadInScreen(), centre);
    d.rig.w.world.Step(1);   // the stick of a fresh touch is read after its drag start
    ExpectNear(d.KnobOffset(), {0.0f, 0.375f * 2.0f * kRadius});

    // The pointer moves to (372, 146), level with the centre and exactly one radius to its right.
    // The knob should reach the rim while the pad stays where it was.
    pointer.SetMousePosition({300.0f + kRadius, 200.0f - 0.75f * kRadius});
    d.rig.w.world.Step(2);
    ExpectNear(d.KnobOffset(), {kRadius, 0.0f});
    ExpectNear(d.PadInScreen(), centre);

    pointer.ReleaseMouse(0);
    d.rig.w.world.Step(1);
    EXPECT_FALSE(d.pad->gameObject().activeSelf());
}

TEST(DPadTest, TheFirstTouchStopsTheTutorialAndHidesTheHand) {
    DPadRig d;
    ASSERT_NE(d.hand, nullptr);
    d.pad->ShowTutorial();
    EXPECT_TRUE(d.pad->gameObject().activeSelf());
    EXPECT_TRUE(d.hand->gameObject().activeSelf());
    // 26 frames are 0.52 s, just past the end of the fade.
    d.rig.w.world.Step(26);   // the hand has faded in after 0.5 s
    EXPECT_FLOAT_EQ(d.hand->alpha(), 1.0f);
    EXPECT_NEAR(d.hand->transform().localScale().x, 1.0f, 1e-4f);
    d.rig.w.world.Step(12);   // about a quarter of a second into the swing: half way up
    EXPECT_GT(d.KnobOffset().y, 0.2f * kRadius);

    d.rig.w.world.input().SetMousePosition({640.0f, 300.0f});
    d.rig.w.world.input().PressMouse(0);
    d.rig.w.world.Step(1);
    EXPECT_FALSE(d.pad->_pIsTutorialRunning());
    EXPECT_FALSE(d.hand->gameObject().activeSelf());
    // The pad stays visible because the touch that ended the tutorial has also begun a drag.
    EXPECT_TRUE(d.pad->gameObject().activeSelf());
}

}  // namespace
