#include "engine/ui/ScrollRect.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"

#include "engine/input/ScriptedInputSource.h"
#include "engine/test/World.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln::test {
namespace {

// A 200 x 300 viewport at the screen's centre over a 200 x 900 content that
// hangs from the viewport's top edge: a vertical list.
struct UiScrollTest : ::testing::Test {
    std::vector<Vector2> changes;   // outlives the world, whose teardown may still move things
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    EventSystem& events = MakeEventSystem(world);
    Image& view = MakeImage(canvas.transform(), "View", {0, 0}, {200, 300});
    ScrollRect& scroll = *view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = MakeRect(view.transform(), "Content", {0, 0}, {0, 900});

    UiScrollTest() {
        view.gameObject().AddComponent<RectMask2D>();
        content.SetAnchorMin({0, 1});
        content.SetAnchorMax({1, 1});
        content.SetPivot({0.5f, 1});
        content.SetAnchoredPosition({0, 0});
        content.gameObject().AddComponent<Image>();   // drags anywhere on the content scroll
        scroll.SetContent(&content);
        scroll.SetViewport(&view.rectTransform());
        scroll.SetHorizontal(false);
        scroll.SetInertia(false);
        scroll.onValueChanged().AddListener([this](Vector2 p) { changes.push_back(p); });
    }

    // A mouse drag through canvas points, one frame each: down at the first,
    // up at the last. The drag begins at the second point (10 pixels, the drag
    // threshold, from the first), so the content follows from there.
    void Drag(std::vector<Vector2> points) {
        world.input().SetMousePosition(ScreenOf(points.front()));
        world.input().PressMouse(0);
        world.Step();
        for (std::size_t i = 1; i < points.size(); ++i) {
            world.input().SetMousePosition(ScreenOf(points[i]));
            world.Step();
        }
        world.input().ReleaseMouse(0);
        world.Step();
    }
};

TEST_F(UiScrollTest, DragMovesTheContentAlongTheEnabledAxisOnly) {
    scroll.SetMovementType(ScrollRect::MovementType::Unrestricted);
    Drag({{0, 0}, {0, 10}, {20, 60}, {40, 110}});
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 100}));   // horizontal is off
    EXPECT_FALSE(scroll.isDragging());
    EXPECT_FALSE(changes.empty());
}

TEST_F(UiScrollTest, ClampedContentStopsAtBothEnds) {
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);   // at the top
    Drag({{0, 0}, {0, -10}, {0, -90}});   // pulling down past the top
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 0}));
    Drag({{0, -100}, {0, -90}, {0, 0}, {0, 150}});
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 240}));
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 240.0f / 600, 1e-4f);
    Drag({{0, -140}, {0, -130}, {0, 140}});
    Drag({{0, -140}, {0, -130}, {0, 140}});   // far past the bottom: 600 is as far as it goes
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 600}));
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(UiScrollTest, ElasticContentSpringsBackAfterRelease) {
    scroll.SetMovementType(ScrollRect::MovementType::Elastic);
    Drag({{0, 0}, {0, -10}, {0, -60}, {0, -110}});
    const float pulled = content.anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100);   // beyond the edge it moves less than the pointer
    world.Step(60);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 0.5f);
}

TEST_F(UiScrollTest, NormalizedPositionAndScrollWheel) {
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 300}));
    scroll.SetNormalizedPosition({0, 0});
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 600}));
    scroll.SetScrollSensitivity(50);
    world.input().SetMousePosition(ScreenOf({0, 0}));
    world.input().Scroll({0, 2});   // away from the user: towards the top
    world.Step();
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 500}));
}

TEST_F(UiScrollTest, ContentShorterThanTheViewStaysAtItsStart) {
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);
    content.SetSizeDelta({0, 100});
    Drag({{0, 100}, {0, 90}, {0, 0}});
    Drag({{0, 0}, {0, 10}, {0, 130}});
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 0}));
}

TEST_F(UiScrollTest, TouchDragScrollsAndAButtonInTheListGetsNoClick) {
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);
    int clicks = 0;
    Image& item = MakeImage(content.transform(), "Item", {0, -50}, {200, 80});
    item.rectTransform().SetAnchorMin({0.5f, 1});
    item.rectTransform().SetAnchorMax({0.5f, 1});
    item.gameObject().AddComponent<Button>()->onClick().AddListener([&clicks] { ++clicks; });

    world.input().BeginTouch(0, ScreenOf({0, 100}));
    world.Step();
    for (int y : {110, 130, 160}) {
        world.input().MoveTouch(0, ScreenOf({0, static_cast<float>(y)}));
        world.Step();
    }
    world.input().EndTouch(0);
    world.Step();
    EXPECT_TRUE(Near2(content.anchoredPosition(), {0, 50}));   // from 110 (the threshold) to 160
    EXPECT_EQ(clicks, 0);

    // A tap without moving is a click; the item moved up with the content
    // (its centre now on the viewport's top edge).
    const Vector2 itemCentre = RectTransformUtility::GetScreenRect(item.rectTransform(), nullptr).center();
    EXPECT_TRUE(Near2(itemCentre, ScreenOf({0, 150})));
    world.input().BeginTouch(1, ScreenOf({0, 130}));   // on the item, inside the viewport's clip
    world.Step();
    world.input().EndTouch(1);
    world.Step();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kiln::test
