/*
 * Builds an experience bar from a small inline prefab and checks its labels, its fill width and
 * its animation in small fixed time steps. The rig owns the world, a log capture and the bar;
 * tests set level and experience first, start an animation towards a target, then step the world
 * and watch the values, the level-up calls and the completion. Level-up callbacks can pause the
 * bar, which then stays on the full level until the pause is lifted. The main promise tested is
 * that each animation completes exactly once.
 */
#include "game/ui/XPBar.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/data/GameData.h"
#include "game/ui/UIRewardImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bar whose full width is 512 units, so the fill runs from 112 to 512.
constexpr const char* kBar = R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [800, 200]}}, {"type": "Canvas"}]},
    {"id": 2, "name": "XPBar", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [600, 64]}},
        {"type": "XPBar", "fields": {"_txtPlayerLevelNext": {"ref": 3, "component": "Text"}, "_txtXp": {"ref": 4, "component": "Text"},
                                    "_xpSlider": {"ref": 6, "component": "Image"}, "_rewardImage": {"ref": 7, "component": "UIRewardImage"}}}]},
    {"id": 3, "name": "Level", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"id": 4, "name": "Xp", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"id": 5, "name": "Bar", "parent": 2, "components": [{"type": "RectTransform", "fields": {"sizeDelta": [512, 40]}}]},
    {"id": 6, "name": "Fill", "parent": 5, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [112, 40]}},
        {"type": "Image"}]},
    {"id": 7, "name": "Reward", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "UIRewardImage"}]}
]})";

struct BarRig {
    BarRig() {
        GameData* data = GameData::_pInstance();
        // Three levels, indices 0 to 2, each needing 10 points, so a fill of 0.3 is 3 points and a
        // level-up comes after the tenth.
        data->_playerLevels = {{eHat::None, eSkin::None, 10}, {eHat::Viking, eSkin::None, 10}, {eHat::None, eSkin::Red, 10}};
        kiln::Prefab* prefab = kiln::Prefab::CreateFromText(kBar, "XPBarTest", "Bar");
        kiln::GameObject* root = kiln::Instantiate(*prefab);
        // The bar sits below the canvas root, so it is searched for among the children, inactive
        // ones included.
        bar = root->GetComponentInChildren<XPBar>(true);
    }
    std::string Label(const char* name) const {
        return bar->transform().Find(name)->gameObject().GetComponent<kiln::Text>()->text();
    }
    float FillWidth() const {
        // Both anchors of the fill are the same point, so sizeDelta is its width and not a margin.
        return bar->transform().Find("Bar/Fill")->gameObject().GetComponent<kiln::RectTransform>()->sizeDelta().x;
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    XPBar* bar = nullptr;
};

// Every tick of one animation, as (level, xp), with the level-up calls and
// the completions, frame by frame at 60 Hz.
struct Recorder {
    std::vector<std::pair<int, int>> ticks;
    std::vector<int> levelUps;
    int completions = 0;
};

void Record(BarRig& rig, Recorder& rec, int frames) {
    for (int i = 0; i < frames; ++i) {
        rig.world.Step(1, 1.0f / 60.0f);
        const std::pair<int, int> now{rig.bar->_pPlayerLevel(), rig.bar->_pXp()};
        // Frames that change nothing leave no entry. Two ticks within one frame would merge into
        // one, so the step has to stay shorter than a tick.
        if (rec.ticks.empty() || rec.ticks.back() != now) rec.ticks.push_back(now);
    }
}

TEST(XPBarTest, ShowsNextLevelXpLabelAndFill) {
    BarRig rig;
    rig.bar->_pPlayerLevel(0);
    rig.bar->_pXp(3);
    // Levels count from 0 but the label counts from 1: level 0 is the player's first, so the next
    // is shown as 2.
    EXPECT_EQ(rig.Label("Level"), "2");
    EXPECT_EQ(rig.Label("Xp"), "3/10");
    // 112 + 0.3 x 400 = 232. An empty bar still has the 112 units, so the normalised width below
    // is (232 - 112) / 400 = 0.3.
    EXPECT_NEAR(rig.FillWidth(), 112.0f + 0.3f * (512.0f - 112.0f), 1e-3f);
    EXPECT_NEAR(rig.bar->_pXpSliderWidthNorm(), 0.3f, 1e-4f);
    // The next level's reward is shown: level 1 unlocks the Viking hat.
    EXPECT_EQ(rig.bar->transform().Find("Reward")->gameObject().GetComponent<UIRewardImage>()->_pHat(), eHat::Viking);
}

TEST(XPBarTest, AnimatesThroughALevelUpOnePointPerTickAndCompletesOnce) {
    BarRig rig;
    rig.bar->_pPlayerLevel(0);
    rig.bar->_pXp(8);
    Recorder rec;
    rig.bar->AnimateToPlayerLevelAndXp(1, 2, [&](int level) { rec.levelUps.push_back(level); }, [&] { ++rec.completions; });
    Record(rig, rec, 120);
    // The full bar {0, 10} is shown before the level changes, and the next tick is already {1, 1}:
    // there is no {1, 0} between them. The start value {0, 8} is missing because the first frame
    // already ticks.
    const std::vector<std::pair<int, int>> expected = {{0, 9}, {0, 10}, {1, 1}, {1, 2}};
    EXPECT_EQ(rec.ticks, expected);
    // The callback gets the level just completed, 0, and not the one reached.
    EXPECT_EQ(rec.levelUps, std::vector<int>{0});
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(rig.bar->_pIsAnimating());
}

TEST(XPBarTest, APauseFromTheLevelUpHoldsTheBarUntilLifted) {
    BarRig rig;
    rig.bar->_pXp(9);
    int completions = 0;
    // Two full bars lie between level 0 and level 2, and this callback pauses on both, so the
    // pause has to be lifted twice.
    rig.bar->AnimateToPlayerLevelAndXp(2, 5, [&](int) { rig.bar->_pAnimationPaused(true); }, [&] { ++completions; });
    rig.world.Step(30, 1.0f / 60.0f);
    EXPECT_EQ(rig.bar->_pPlayerLevel(), 0);
    EXPECT_EQ(rig.bar->_pXp(), 10);   // held on the full bar, no tick past it
    // One more second under the pause: neither the level nor the experience may move.
    rig.world.Step(60, 1.0f / 60.0f);
    EXPECT_EQ(rig.bar->_pXp(), 10);
    rig.bar->_pAnimationPaused(false);
    ASSERT_TRUE(rig.world.StepUntil([&] { return rig.bar->_pAnimationPaused(); }, 300, 1.0f / 60.0f));
    EXPECT_EQ(rig.bar->_pPlayerLevel(), 1);   // paused again at the next full bar
    EXPECT_EQ(rig.bar->_pXp(), 10);
    rig.bar->_pAnimationPaused(false);
    rig.world.Step(120, 1.0f / 60.0f);
    EXPECT_EQ(rig.bar->_pPlayerLevel(), 2);
    EXPECT_EQ(rig.bar->_pXp(), 5);
    EXPECT_EQ(completions, 1);
}

TEST(XPBarTest, LongRunsFinishWithinTheMaximumDuration) {
    BarRig rig;
    // Replaced after the rig set its own table: with 100 points needed, a run of 30 meets no
    // level-up, and the empty callback is never needed.
    GameData::_pInstance()->_playerLevels = {{eHat::None, eSkin::None, 100}};
    rig.bar->_pXp(0);
    int completions = 0;
    float elapsed = 0.0f;
    rig.bar->AnimateToPlayerLevelAndXp(0, 30, {}, [&] { ++completions; });
    // The limit is twice the expected 1.5 s, so a bar that never completes fails the check below
    // instead of hanging.
    while (completions == 0 && elapsed < 3.0f) {
        rig.world.Step(1, 0.01f);
        elapsed += 0.01f;
    }
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(elapsed, 1.5f, 0.06f);   // 30 points at 0.05 s
}

// The bar must always finish, or the results screen would wait for ever.
TEST(XPBarTest, BadTargetsStillComplete) {
    struct Case {
        const char* name;
        int fromLevel, fromXp, toLevel, toXp;
        // How many "Can't animate backwards" errors are expected; even then the bar has to land on
        // the target and complete.
        int errors;
    };
    // In the fourth case 14 exceeds the 10 needed at level 0, so the bar levels up and goes on to
    // 3. In the last, level 7 has no row in the three-level table, yet the bar still reaches its
    // target.
    const Case cases[] = {
        {"the shown values complete at once", 1, 4, 1, 4, 0},
        {"a lower level jumps back with an error", 2, 3, 1, 5, 1},
        {"less experience in the level jumps back with an error", 1, 6, 1, 2, 1},
        {"experience above the need counts as a level-up", 0, 14, 1, 3, 0},
        {"a level past the table", 7, 0, 7, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarRig rig;
        rig.bar->_pPlayerLevel(c.fromLevel);
        rig.bar->_pXp(c.fromXp);
        int completions = 0;
        rig.bar->AnimateToPlayerLevelAndXp(c.toLevel, c.toXp, {}, [&] { ++completions; });
        // Five seconds, far longer than these runs take, so a second completion would be counted
        // too.
        rig.world.Step(300, 1.0f / 60.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(rig.bar->_pPlayerLevel(), c.toLevel);
        EXPECT_EQ(rig.bar->_pXp(), c.toXp);
        EXPECT_EQ(rig.log.Count(kiln::LogType::Error, "Can't animate backwards"), c.errors);
    }
}

}  // namespace
