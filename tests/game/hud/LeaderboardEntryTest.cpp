/*
 * Checks a single leaderboard row, instantiated from its shipped template without a race or a
 * board. RowRig finds the row, its animation and its position label, and the tests drive the row
 * directly. World steps of 0.02 s decide whether a delayed show is still waiting or has begun.
 */
#include "game/hud/LeaderboardEntry.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/SdfText.h"

#include <gtest/gtest.h>

namespace {

struct RowRig {
    RowRig() {
        kiln::Prefab* prefab = kiln::Resources::Load<kiln::Prefab>("Screens/InGame/LeaderboardEntry");
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return;
        kiln::GameObject* copy = kiln::Instantiate(*prefab);
        row = copy->GetComponent<LeaderboardEntry>();
        animation = copy->GetComponent<kiln::Animation>();
        if (kiln::Transform* label = copy->transform().Find("Position")) position = label->gameObject().GetComponent<kiln::SdfText>();
    }
    // The world is a member, so it already exists when the constructor body instantiates the row.
    kiln::test::World world;
    kiln::test::LogCapture log;
    LeaderboardEntry* row = nullptr;
    kiln::Animation* animation = nullptr;
    kiln::SdfText* position = nullptr;
};

TEST(LeaderboardEntryTest, OnlyAChangedPositionRewritesTheLabel) {
    RowRig rig;
    ASSERT_NE(rig.row, nullptr);
    ASSERT_NE(rig.position, nullptr);
    rig.row->_pPosition(4);
    EXPECT_EQ(rig.position->text(), "#4");
    // A marker the row would never write itself: if it survives the second call with 4, the label
    // was left alone.
    rig.position->SetText("untouched");
    rig.row->_pPosition(4);
    EXPECT_EQ(rig.position->text(), "untouched");
    rig.row->_pPosition(11);
    EXPECT_EQ(rig.position->text(), "#11");
}

TEST(LeaderboardEntryTest, AShownRowAskedToShowAgainKeepsItsAnimationGoing) {
    RowRig rig;
    ASSERT_NE(rig.animation, nullptr);
    // Hiding without animation switches the object off at once, which gives the show below a known
    // start.
    rig.row->SetShowing(false, false, 0.0f);
    EXPECT_FALSE(rig.row->gameObject().activeSelf());

    rig.row->SetShowing(true, true, 0.0f);
    EXPECT_TRUE(rig.row->gameObject().activeSelf());
    rig.world.Step(5);
    kiln::AnimationState* show = rig.animation->GetState(LeaderboardEntry::ANIM_NAME__SHOW);
    ASSERT_NE(show, nullptr);
    const float midway = show->time();
    EXPECT_GT(midway, 0.0f);
    // No step lies between the two readings, so only a restart could change the clip's time.
    rig.row->SetShowing(true, true, 0.0f);
    EXPECT_FLOAT_EQ(show->time(), midway) << "the show was restarted";
}

// A row shown with a delay and hidden before the delay ran out must stay hidden.
TEST(LeaderboardEntryTest, AHideCancelsADelayedShowStillWaiting) {
    RowRig rig;
    rig.row->SetShowing(false, false, 0.0f);
    rig.row->SetShowing(true, true, 1.0f);
    EXPECT_FALSE(rig.animation->IsPlaying(LeaderboardEntry::ANIM_NAME__SHOW)) << "waits for its delay";
    rig.row->SetShowing(false, true, 0.0f);
    // 60 frames are 1.2 s, so the cancelled show's 1.0 s delay would have run out by now.
    rig.world.Step(60);
    EXPECT_FALSE(rig.row->_pIsShowing());
    EXPECT_FALSE(rig.animation->IsPlaying(LeaderboardEntry::ANIM_NAME__SHOW));
}

TEST(LeaderboardEntryTest, ADelayedShowStartsAfterItsDelay) {
    RowRig rig;
    rig.row->SetShowing(false, false, 0.0f);
    rig.row->SetShowing(true, true, 0.5f);
    rig.world.Step(24);   // 0.48 s
    EXPECT_FALSE(rig.animation->IsPlaying(LeaderboardEntry::ANIM_NAME__SHOW));
    // 26 frames in all make 0.52 s, just past the 0.5 s delay.
    rig.world.Step(2);
    EXPECT_TRUE(rig.animation->IsPlaying(LeaderboardEntry::ANIM_NAME__SHOW));
}

}  // namespace
