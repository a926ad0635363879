/*
 * Checks the rectangles that row and column layout groups give their children, and how a
 * ContentSizeFitter sizes an object from its layout group or its text. Children carry
 * LayoutElements with known preferences; a rebuild, a forced canvas update or a stepped frame then
 * applies the layout, and the resulting rectangles are compared with sums worked out by hand. One
 * test also pins down which canvases a headless frame lays out, by adding rows and seeing whether
 * the fitted height follows.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/render/FrameRenderer.h"
#include "engine/test/World.h"
#include "engine/ui/GraphicRaycaster.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kiln::test {
namespace {

// Where a child sits inside its parent: left and top distances from the
// parent's top-left corner, then width and height (overlay: pixels).
Rect FromTopLeft(const RectTransform& child, const RectTransform& parent) {
    // Corners run from bottom-left clockwise: 1 is top-left, 2 top-right. World y points up, so
    // the top distance is the parent's y minus the child's.
    Vector3 c[4], p[4];
    child.GetWorldCorners(c);
    parent.GetWorldCorners(p);
    return {c[1].x - p[1].x, p[1].y - c[1].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// The size matters only where the group leaves sizes alone; a group that controls them uses the
// preferences, the same number on both axes. The default flexible of -1 claims no share of spare
// space.
RectTransform& Child(RectTransform& parent, const char* name, Vector2 size, float preferred, float flexible = -1) {
    RectTransform& rect = MakeRect(parent.transform(), name, {0, 0}, size);
    LayoutElement& element = *rect.gameObject().AddComponent<LayoutElement>();
    element.SetPreferredWidth(preferred);
    element.SetPreferredHeight(preferred);
    element.SetFlexibleWidth(flexible);
    element.SetFlexibleHeight(flexible);
    return rect;
}

TEST(UiLayoutGroupTest, RowsAndColumnsPlaceTheirChildren) {
    struct Case {
        const char* name;
        bool vertical;
        std::function<void(LayoutGroup&)> setup;
        std::vector<Rect> expected;
    };
    // Children: 100x50 wanting 50, 200x80 wanting 80, 50x30 wanting 30 (the
    // last flexible 1); the parent is 300 x 400.
    const Case cases[] = {
        {"column, sizes controlled, no expansion", true,
         [](LayoutGroup& g) {
             // Padding reads left, right, top, bottom. Children, gaps and padding take 160 + 10 +
             // 40 = 210 of the 400, and the spare 190 goes to C, the one flexible child.
             g.SetPadding({10, 10, 20, 20});
             g.SetSpacing(5);
             g.SetChildForceExpandHeight(false);
             g.SetChildForceExpandWidth(true);
         },
         {{10, 20, 280, 50}, {10, 75, 280, 80}, {10, 160, 280, 30 + 190}}},
        {"column, every child expands", true,
         [](LayoutGroup& g) {
             // Expansion is left at its default, on, so the same spare 190 is split three ways,
             // 63.333 each; C's own flexible 1 earns it nothing extra.
             g.SetPadding({10, 10, 20, 20});
             g.SetSpacing(5);
         },
         {{10, 20, 280, 50 + 63.333f}, {10, 138.333f, 280, 80 + 63.333f}, {10, 286.667f, 280, 30 + 63.333f}}},
        {"column, sizes kept, centred", true,
         [](LayoutGroup& g) {
             // The children keep their own sizes, 160 high together, so the column starts at (400
             // - 160) / 2 = 120 and a child's left edge is half of what its width leaves of 300.
             g.SetChildControlWidth(false);
             g.SetChildControlHeight(false);
             g.SetChildForceExpandWidth(false);
             g.SetChildForceExpandHeight(false);
             g.SetChildAlignment(TextAnchor::MiddleCenter);
         },
         {{100, 120, 100, 50}, {50, 170, 200, 80}, {125, 250, 50, 30}}},
        {"row, sizes controlled, lower right", false,
         [](LayoutGroup& g) {
             // C takes the width left over, 300 - 50 - 80 - 20 = 150, so the alignment shows only
             // in the heights: A starts at 400 - 50 = 350, while C fills all 400.
             g.SetSpacing(10);
             g.SetChildForceExpandWidth(false);
             g.SetChildForceExpandHeight(false);
             g.SetChildAlignment(TextAnchor::LowerRight);
         },
         {{0, 350, 50, 50}, {60, 320, 80, 80}, {150, 0, 150, 400}}},   // C is flexible both ways
        {"row, reversed", false,
         [](LayoutGroup& g) {
             // C now comes first from the left and is 300 - 130 = 170 wide; expected rectangles
             // stay in creation order A, B, C.
             g.SetChildForceExpandWidth(false);
             g.SetChildForceExpandHeight(false);
             g.SetReverseArrangement(true);
         },
         {{250, 0, 50, 50}, {170, 0, 80, 80}, {0, 0, 170, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps one group's settings out of the next.
        UiWorld world;
        Canvas& canvas = MakeCanvas(world);
        RectTransform& parent = MakeRect(canvas.transform(), "Group", {0, 0}, {300, 400});
        LayoutGroup* group = c.vertical ? static_cast<LayoutGroup*>(parent.gameObject().AddComponent<VerticalLayoutGroup>())
                                        : parent.gameObject().AddComponent<HorizontalLayoutGroup>();
        c.setup(*group);
        std::vector<RectTransform*> children{&Child(parent, "A", {100, 50}, 50), &Child(parent, "B", {200, 80}, 80),
                                             &Child(parent, "C", {50, 30}, 30, 1)};
        LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
        for (std::size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(NearRect(FromTopLeft(*children[i], parent), c.expected[i], 1e-2f));
        }
    }
}

TEST(UiLayoutGroupTest, FittedColumnGrowsWithItsChildren) {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    RectTransform& content = MakeRect(canvas.transform(), "Content", {0, 0}, {0, 0});
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    // With the pivot on the top edge, the content grows downwards as the fitter changes its
    // height.
    content.SetPivot({0.5f, 1});
    VerticalLayoutGroup& column = *content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.SetPadding({0, 0, 10, 10});
    column.SetSpacing(4);
    column.SetChildForceExpandHeight(false);
    ContentSizeFitter& fitter = *content.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) Child(content, "Row", {0, 0}, 40);

    EXPECT_FLOAT_EQ(column.preferredHeight(), 10 + 3 * 40 + 2 * 4 + 10);
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_FLOAT_EQ(content.rect().height, 148);
    EXPECT_FLOAT_EQ(content.rect().width, 800);   // stretched across the canvas

    // One more row adds its 40 and a gap of 4: 148 + 44 = 192.
    RectTransform& extra = Child(content, "Extra", {0, 0}, 40);
    extra.gameObject().AddComponent<LayoutElement>();   // a second element without an opinion changes nothing
    world.Step();   // the frame pass lays it out as well
    EXPECT_FLOAT_EQ(content.rect().height, 192);
    EXPECT_TRUE(NearRect(FromTopLeft(extra, content), {0, 10 + 3 * 44, 800, 40}, 1e-2f));

    // Ignored, the extra row gives up its gap as well as its height.
    extra.GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(content.rect().height, 148);
}

// Headless with the draw record off, the frame pass lays out only canvases an
// enabled event system can hit test; a forced update lays out every canvas.
TEST(UiLayoutGroupTest, UndrawnHeadlessPassLaysOutOnlyHitTestableCanvases) {
    // The switch is static and would outlast this test, so the destructor turns it back on.
    // Declared before the world, it does so after the world is gone.
    struct RecordOff {
        RecordOff() { FrameRenderer::SetHeadlessRecord(false); }
        ~RecordOff() { FrameRenderer::SetHeadlessRecord(true); }
    } recordOff;
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    RectTransform& content = MakeRect(canvas.transform(), "Content", {0, 0}, {0, 0});
    VerticalLayoutGroup& column = *content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.SetChildForceExpandHeight(false);
    ContentSizeFitter& fitter = *content.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Child(content, "Row", {0, 0}, 40);

    world.Step();   // nothing draws it and nothing can hit it
    EXPECT_FLOAT_EQ(content.rect().height, 0);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(content.rect().height, 40);

    // A new row makes the wanted height 80, so a height still at 40 proves that the frame skipped
    // the canvas.
    Child(content, "Row", {0, 0}, 40);
    EventSystem& events = MakeEventSystem(world);
    canvas.GetComponent<GraphicRaycaster>()->SetEnabled(false);
    world.Step();   // an event system, but the canvas takes no hits
    EXPECT_FLOAT_EQ(content.rect().height, 40);
    canvas.GetComponent<GraphicRaycaster>()->SetEnabled(true);
    world.Step();
    EXPECT_FLOAT_EQ(content.rect().height, 80);

    // Same probe with the raycaster on but the event system off: the third row must wait, leaving
    // 80 instead of 120.
    Child(content, "Row", {0, 0}, 40);
    events.SetEnabled(false);
    world.Step();
    EXPECT_FLOAT_EQ(content.rect().height, 80);
    FrameRenderer::SetHeadlessRecord(true);   // recorded: laid out again
    world.Step();
    EXPECT_FLOAT_EQ(content.rect().height, 120);
}

TEST(UiLayoutGroupTest, TextReportsItsPreferredSize) {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    RectTransform& label = MakeRect(canvas.transform(), "Label", {0, 0}, {10, 10});
    Text& text = *label.gameObject().AddComponent<Text>();
    text.SetFontSize(20);
    text.SetText("Hello");
    ContentSizeFitter& fitter = *label.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    // Nothing has been rebuilt or stepped since the label was made 10 wide, so the fit must take
    // effect without either.
    const float width = label.rect().width;
    EXPECT_GT(width, 40);
    EXPECT_LT(width, 70);
    text.SetText("Hello Hello");
    LayoutRebuilder::ForceRebuildLayoutImmediate(label);
    // Two words and the space between them are wider than twice one word.
    EXPECT_GT(label.rect().width, 2 * width);
    EXPECT_NEAR(label.rect().height, 20 * 1.164f, 0.5f);   // one DejaVu line: ascent + descent
}

}  // namespace
}  // namespace kiln::test
