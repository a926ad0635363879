#include "engine/ui/Mask.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask2D.h"

#include "engine/test/World.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// A 200 x 200 window at the centre with a 400-wide strip inside it: the part
// of the strip outside the window is masked away.
struct UiMaskTest : ::testing::Test {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    EventSystem& events = MakeEventSystem(world);
    Image& window = MakeImage(canvas.transform(), "Window", {0, 0}, {200, 200});
    Image& strip = MakeImage(window.transform(), "Strip", {0, 0}, {400, 50});

    std::vector<std::string> HitsAt(Vector2 canvasPoint) {
        PointerEventData data;
        data.position = ScreenOf(canvasPoint);
        std::vector<RaycastResult> hits;
        events.RaycastAll(data, hits);
        std::vector<std::string> names;
        for (const RaycastResult& h : hits) names.push_back(h.gameObject->name());
        return names;
    }
};

TEST_F(UiMaskTest, MaskAndRectMaskCutRaycastsOutsideTheirRectangle) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(HitsAt({150, 0}), (Names{"Strip"}));   // no mask yet
    Mask& mask = *window.gameObject().AddComponent<Mask>();
    EXPECT_EQ(HitsAt({150, 0}), (Names{}));
    EXPECT_EQ(HitsAt({50, 0}), (Names{"Strip", "Window"}));
    mask.SetEnabled(false);   // a disabled mask clips nothing
    EXPECT_EQ(HitsAt({150, 0}), (Names{"Strip"}));

    RectMask2D& clip = *window.gameObject().AddComponent<RectMask2D>();
    EXPECT_EQ(HitsAt({150, 0}), (Names{}));
    clip.SetPadding({0, 0, 60, 0});   // 60 in from the right edge
    EXPECT_EQ(HitsAt({50, 0}), (Names{}));
    EXPECT_EQ(HitsAt({30, 0}), (Names{"Strip", "Window"}));   // the clip counts for its own graphic too
}

TEST_F(UiMaskTest, NestedMasksAllCount) {
    window.gameObject().AddComponent<Mask>();
    Image& inner = MakeImage(strip.transform(), "Inner", {-60, 0}, {100, 50});
    inner.gameObject().AddComponent<RectMask2D>();
    Image& dot = MakeImage(inner.transform(), "Dot", {-40, 0}, {60, 20});   // -130..-70 across: half out of the window
    (void)dot;
    EXPECT_EQ(HitsAt({-90, 0}), (std::vector<std::string>{"Dot", "Inner", "Strip", "Window"}));
    EXPECT_EQ(HitsAt({-105, 0}).size(), 0u);   // inside the inner clip, outside the window
}

TEST(UiCanvasGroupTest, AlphaMultipliesUpTheTreeUntilAGroupIgnoresItsParents) {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
    RectTransform& outer = MakeRect(canvas.transform(), "Outer", {0, 0}, {100, 100});
    RectTransform& middle = MakeRect(outer.transform(), "Middle", {0, 0}, {100, 100});
    Image& leaf = MakeImage(middle.transform(), "Leaf", {0, 0}, {10, 10});
    leaf.SetColor({1, 1, 1, 0.5f});
    CanvasGroup& a = *outer.gameObject().AddComponent<CanvasGroup>();
    CanvasGroup& b = *middle.gameObject().AddComponent<CanvasGroup>();
    a.SetAlpha(0.5f);
    b.SetAlpha(0.4f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf.gameObject()), 0.2f);
    EXPECT_FLOAT_EQ(leaf.inheritedAlpha(), 0.1f);
    b.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf.gameObject()), 0.4f);
    b.SetEnabled(false);   // a disabled group does not count (nor stop the walk)
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf.gameObject()), 0.5f);
    a.SetAlpha(3);   // clamped
    EXPECT_FLOAT_EQ(a.alpha(), 1);

    a.SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::IsInteractable(leaf.gameObject()));
    b.SetEnabled(true);   // ignoreParentGroups: the outer group's "no" is not seen
    EXPECT_TRUE(CanvasGroup::IsInteractable(leaf.gameObject()));
    b.SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::BlocksRaycasts(leaf.gameObject()));
}

}  // namespace
}  // namespace kiln::test
