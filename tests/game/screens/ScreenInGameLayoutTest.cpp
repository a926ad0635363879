/*
 * Measures the in-game screen's layout as a player would see it, at several screen shapes and in
 * both languages. Panels are looked up by path and turned into plain boxes, which are compared for
 * overlap and for staying inside the safe area. The resolution, safe area and language are set
 * before the world begins and the screen is shown, so the layout is built for them from the start.
 * A new rig is made for each shape and each language.
 */
#include "game/screens/ingame/ScreenInGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/test/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SdfText.h"

#include "presentation/widgets/PelkoNGUILocalize.h"
#include "services/localisation/LocalisationFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/hud/HudTestSupport.h"

namespace {

using hudtest::Child;

// An upright rectangle in world units. The name is the path it was looked up by and serves the
// failure messages.
struct Box {
    std::string name;
    float xMin, yMin, xMax, yMax;
};

// Takes opposite corners, 0 for the lower left and 2 for the upper right, which describes the
// rectangle fully only while it is not rotated. An unknown path is recorded as a failure and gives
// an empty box at the origin, so the test goes on and reports the other panels too. An empty path
// stands for the root itself.
Box BoxOf(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = Child(root, path);
    EXPECT_NE(object, nullptr) << path;
    kiln::RectTransform* rect = object ? kiln::RectTransform::Of(*object) : nullptr;
    if (!rect) return {path, 0, 0, 0, 0};
    kiln::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return {path, corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// Strict comparisons, so boxes that merely touch do not overlap: one ending at x = 100 and one
// starting at 100 are fine.
bool Overlap(const Box& a, const Box& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Shared edges count as inside, and the slack of 0.01 units absorbs rounding in the corner
// positions.
bool Inside(const Box& inner, const Box& outer) {
    constexpr float e = 0.01f;
    return inner.xMin >= outer.xMin - e && inner.yMin >= outer.yMin - e && inner.xMax <= outer.xMax + e &&
           inner.yMax <= outer.yMax + e;
}

struct Screen {
    const char* name;
    int width, height;
    kiln::Rect safeArea;   // zero size: the whole screen
};

// The height stays at 720 units while the width changes: the tightest case
// for each shape. The notched case keeps 90 pixels clear at either side.
const Screen kScreens[] = {
    {"16:9", 1280, 720, {}},
    {"4:3", 960, 720, {}},
    {"21:9", 1680, 720, {}},
    {"21:9 with notches", 1680, 720, {90, 0, 1500, 700}},
};

// What shows together in each part of a race.
const std::vector<std::vector<std::string>> kStates = {
    {"SafeArea/Objective"},
    {"SafeArea/Lives", "SafeArea/Leaderboard", "SafeArea/CountDown"},
    {"SafeArea/Lives", "SafeArea/Leaderboard", "SafeArea/Outcome"},
    {"SafeArea/Lives", "SafeArea/Leaderboard", "SafeArea/SkipLevel/Card"},
    {"SafeArea/Lives", "SafeArea/Leaderboard", "SafeArea/Invade/Card"},
};

TEST(ScreenInGameLayoutTest, NothingOverlapsOrLeavesTheSafeAreaAtAnyShape) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        hudtest::InGameScreenRig rig;
        ASSERT_NE(rig.screen, nullptr);
        kiln::Screen::SetResolution(s.width, s.height);
        // A zero width leaves the safe area unset. The notched entry spans x from 90 to 1590 of
        // 1680 and y from 0 to 700 of 720, so it also keeps a strip of 20 clear at the top.
        if (s.safeArea.width > 0) kiln::Screen::SetSafeArea(s.safeArea);
        rig.w.Begin();
        rig.Show();
        // One frame for the screen to fit its panel to the safe area before anything is measured.
        rig.w.world.Step(1);
        // Each panel in the pose its show animation ends in.
        for (const char* path : {"SafeArea/Outcome", "SafeArea/Lives", "SafeArea/SkipLevel/Card", "SafeArea/Invade/Card"})
            if (kiln::GameObject* panel = Child(rig.Root(), path)) panel->transform().SetLocalScale({1, 1, 1});
        const Box screenBox = BoxOf(rig.Root(), "");
        // Shows that one world unit is one pixel at these resolutions, so the button sizes further
        // down can be read as pixels.
        EXPECT_NEAR(screenBox.xMax - screenBox.xMin, static_cast<float>(s.width), 0.5f);

        const Box safe = BoxOf(rig.Root(), "SafeArea");
        // Panels are compared only within one state. The lucky pairs that never show together,
        // such as the objective and the countdown, may share the same space.
        for (const std::vector<std::string>& state : kStates) {
            std::vector<Box> boxes;
            for (const std::string& path : state) boxes.push_back(BoxOf(rig.Root(), path));
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(Inside(boxes[i], safe)) << boxes[i].name << " leaves the safe area";
                // Starting at i + 1 tests each pair once and never a box against itself; three
                // panels make three pairs.
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].name << " overlaps " << boxes[j].name;
            }
        }

        // Both answers must lie on their card, stay apart and be at least 160 wide and 80 high.
        for (const char* offer : {"SafeArea/SkipLevel/Card", "SafeArea/Invade/Card"}) {
            const Box card = BoxOf(rig.Root(), offer);
            const Box yes = BoxOf(rig.Root(), std::string(offer) + "/BtnYes");
            const Box no = BoxOf(rig.Root(), std::string(offer) + "/BtnNo");
            EXPECT_TRUE(Inside(yes, card)) << yes.name;
            EXPECT_TRUE(Inside(no, card)) << no.name;
            EXPECT_FALSE(Overlap(yes, no)) << offer;
            for (const Box& button : {yes, no}) {
                EXPECT_GE(button.yMax - button.yMin, 80.0f) << button.name << " is too small to press";
                EXPECT_GE(button.xMax - button.xMin, 160.0f) << button.name << " is too small to press";
            }
        }
    }
}

// Every localised text fits its box in every language of the table.
TEST(ScreenInGameLayoutTest, EveryTextFitsItsBoxInEveryLanguage) {
    for (const char* language : {"EN", "FR"}) {
        SCOPED_TRACE(language);
        hudtest::InGameScreenRig rig;
        ASSERT_NE(rig.screen, nullptr);
        // The narrowest of the shapes above, where a long text has the least room.
        kiln::Screen::SetResolution(960, 720);
        LocalisationFacade::Instance().SetLanguage(language);
        rig.w.Begin();
        rig.Show();
        int checked = 0;
        for (PelkoNGUILocalize* localised : rig.Root().GetComponentsInChildren<PelkoNGUILocalize>(true)) {
            kiln::SdfText* text = localised->gameObject().GetComponent<kiln::SdfText>();
            ASSERT_NE(text, nullptr) << localised->gameObject().name();
            // Fills in the text now, so the measurement does not depend on whether the component
            // has already done it by itself.
            localised->AssignTextFromKey();
            SCOPED_TRACE(localised->key);
            // A text equal to its key means the lookup found no entry for it.
            EXPECT_NE(text->text(), localised->key) << "no text in the table";
            const kiln::Rect box = kiln::RectTransform::Of(text->gameObject())->rect();
            // Compares the height the text asks for with the height of its own box, allowing half
            // a unit for rounding. The width is not compared.
            EXPECT_LE(text->preferredHeight(), box.height + 0.5f) << "\"" << text->text() << "\" does not fit";
            ++checked;
        }
        // Without this the test would pass when the screen has no localised text at all, because
        // the loop would have nothing to check.
        EXPECT_GT(checked, 0);
    }
}

}  // namespace
