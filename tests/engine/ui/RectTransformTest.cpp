#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

// An 800 x 600 overlay canvas; its rect is centred on its pivot, so the
// parent rectangle of a child is (-400, -300, 800, 600).
struct UiLayoutTest : ::testing::Test {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    RectTransform& child = MakeRect(canvas.transform(), "Child", {0, 0}, {100, 100});
};

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsGiveTheRectangleAndThePivotPoint) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;                  // local, relative to the pivot
        Vector2 local;              // the Transform's local position
        Vector2 offsetMin, offsetMax;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50},
         {-50, -25, 100, 50}, {10, 20}, {-40, -5}, {60, 45}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
         {-390, -280, 780, 560}, {0, 0}, {10, 20}, {-10, -20}},
        {"top-right corner, pivot in its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50},
         {-50, -50, 50, 50}, {390, 290}, {-60, -60}, {-10, -10}},
        {"top bar, pivot at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-100, 80},
         {-350, -80, 700, 80}, {0, 295}, {50, -85}, {-50, -5}},
        {"bottom-left, pivot off-centre", {0, 0}, {0, 0}, {0.25f, 0}, {100, 40}, {200, 60},
         {-50, 0, 200, 60}, {-300, -260}, {50, 40}, {250, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        child.SetAnchorMin(c.anchorMin);
        child.SetAnchorMax(c.anchorMax);
        child.SetPivot(c.pivot);
        child.SetAnchoredPosition(c.anchoredPosition);
        child.SetSizeDelta(c.sizeDelta);
        EXPECT_TRUE(NearRect(child.rect(), c.rect));
        EXPECT_TRUE(Near2(child.transform().localPosition().ToVector2(), c.local));
        EXPECT_TRUE(Near2(child.offsetMin(), c.offsetMin));
        EXPECT_TRUE(Near2(child.offsetMax(), c.offsetMax));
    }
}

TEST_F(UiLayoutTest, OffsetsMoveOneCornerAndKeepTheOther) {
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    child.SetOffsetMin({10, 20});
    child.SetOffsetMax({-30, -40});
    EXPECT_TRUE(NearRect(child.rect(), {-380, -270, 760, 540}));
    Vector3 corners[4];
    child.GetWorldCorners(corners);   // overlay: world units are screen pixels
    EXPECT_TRUE(Near(corners[0], {10, 20, 0}));
    EXPECT_TRUE(Near(corners[2], {770, 560, 0}));

    child.SetOffsetMin({0, 0});   // the upper-right corner stays where it is
    child.GetWorldCorners(corners);
    EXPECT_TRUE(Near(corners[0], {0, 0, 0}));
    EXPECT_TRUE(Near(corners[2], {770, 560, 0}));
}

TEST_F(UiLayoutTest, SetInsetAndSizeFromParentEdgeAnchorsToThatEdge) {
    struct Case {
        RectTransform::Edge edge;
        float inset, size;
        Rect worldRect;   // screen pixels of the child
    };
    // The other axis keeps its centred anchor: with pivot (0.3, 0.7) the 100
    // units run 370..470 across x and 230..330 up y.
    const Case cases[] = {
        {RectTransform::Edge::Left, 10, 120, {10, 230, 120, 100}},
        {RectTransform::Edge::Right, 10, 120, {670, 230, 120, 100}},
        {RectTransform::Edge::Top, 5, 60, {370, 535, 100, 60}},
        {RectTransform::Edge::Bottom, 5, 60, {370, 5, 100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edge));
        RectTransform& rect = MakeRect(canvas.transform(), "Edge", {0, 0}, {100, 100});
        rect.SetPivot({0.3f, 0.7f});   // any pivot: the inset is measured to the edge
        rect.SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        Vector3 corners[4];
        rect.GetWorldCorners(corners);
        EXPECT_TRUE(NearRect(Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y), c.worldRect));
    }
}

TEST_F(UiLayoutTest, SetSizeWithCurrentAnchorsAccountsForTheAnchorSpan) {
    child.SetAnchorMin({0.25f, 0.5f});
    child.SetAnchorMax({0.75f, 0.5f});   // spans 400 of the 800
    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
    EXPECT_FLOAT_EQ(child.sizeDelta().x, -100);
    EXPECT_FLOAT_EQ(child.rect().width, 300);
    EXPECT_FLOAT_EQ(child.rect().height, 40);
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentAtOnce) {
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    child.SetSizeDelta({0, 0});
    RectTransform& inner = MakeRect(child.transform(), "Inner", {0, 0}, {0, 0});
    inner.SetAnchorMin({1, 1});
    inner.SetAnchorMax({1, 1});
    inner.SetPivot({1, 1});
    inner.SetSizeDelta({10, 10});

    child.SetOffsetMax({-100, -100});   // no frame stepped: the corner is already there
    Vector3 corners[4];
    inner.GetWorldCorners(corners);
    EXPECT_TRUE(Near(corners[2], {700, 500, 0}));
    EXPECT_TRUE(Near(inner.transform().position(), {700, 500, 0}));

    Screen::SetResolution(1000, 500);   // the screen (and so the canvas) changes size
    inner.GetWorldCorners(corners);
    EXPECT_TRUE(Near(corners[2], {900, 400, 0}));
}

TEST_F(UiLayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    child.SetAnchoredPosition({10, 10});
    child.transform().SetLocalPosition({50, -20, 3});
    EXPECT_TRUE(Near2(child.anchoredPosition(), {50, -20}));
    EXPECT_FLOAT_EQ(child.anchoredPosition3D().z, 3);

    // Re-parenting with the world position kept keeps the rectangle on screen.
    RectTransform& other = MakeRect(canvas.transform(), "Other", {-200, 100}, {300, 300});
    Vector3 before[4], after[4];
    child.GetWorldCorners(before);
    child.transform().SetParent(&other.transform(), true);
    child.GetWorldCorners(after);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(after[i], before[i]));
    EXPECT_TRUE(Near2(child.anchoredPosition(), {250, -120}));

    // A layout pass keeps it there too.
    Canvas::ForceUpdateCanvases();
    child.GetWorldCorners(after);
    EXPECT_TRUE(Near(after[0], before[0]));
}

TEST(UiLayoutRootTest, RootCanvasIsTheScreenAndIgnoresItsOwnLayoutFields) {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    RectTransform& root = canvas.rectTransform();
    root.SetSizeDelta({5, 5});   // driven by the canvas: no effect
    EXPECT_TRUE(NearRect(root.rect(), {-400, -300, 800, 600}));
    EXPECT_TRUE(Near(canvas.transform().position(), {400, 300, 0}));

    // A RectTransform with no canvas and no RectTransform parent is laid out in the screen.
    RectTransform& loose = RectTransform::Ensure(world.CreateObject("Loose"));
    loose.SetAnchorMin({1, 0});
    loose.SetAnchorMax({1, 0});
    loose.SetAnchoredPosition({-10, 10});
    EXPECT_TRUE(Near(loose.transform().position(), {790, 10, 0}));
}

}  // namespace
}  // namespace kiln::test
