/*
 * Steps a world with small fixed frame times and follows an object's scale through a pop: up to
 * the peak, back to the base, then the end callback. TriggerPop only starts it; the scale moves
 * and the callback runs as frames pass. The checks allow a tolerance or sit clear of the exact
 * end, because elapsed time is a sum of steps.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include "foundation/scene/ScalePopper.h"

#include <gtest/gtest.h>

namespace {

TEST(ScalePopperTest, DefaultsJumpToTwiceTheBaseAndEaseBackInAFifthOfASecond) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Button");
    // A base of 3 shows that the pop multiplies the object's own scale: 3 * 2 = 6, then back to 3.
    object.transform().SetLocalScale({3, 3, 3});
    ScalePopper* popper = object.AddComponent<ScalePopper>();
    int ended = 0;
    popper->TriggerPop([&] { ++ended; });
    world.Step(1, 0.01f);
    EXPECT_NEAR(object.transform().localScale().x, 6.0f, 0.01f) << "pop time 0 starts at the peak";
    world.Step(9, 0.01f);   // 0.1 s
    const float halfway = object.transform().localScale().x;
    EXPECT_GT(halfway, 3.0f);
    EXPECT_LT(halfway, 6.0f);
    EXPECT_EQ(ended, 0);
    world.Step(11, 0.01f);  // past 0.2 s
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(popper->_pIsPopping());
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 3.0f);
    world.Step(5, 0.01f);
    EXPECT_EQ(ended, 1) << "the end callback runs once";
}

TEST(ScalePopperTest, EasesUpOverThePopTimeAndHoldsAtTimeScaleZero) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Badge");
    ScalePopper* popper = object.AddComponent<ScalePopper>();
    popper->_popTime = 0.1f;
    popper->_popEasing = Easing::EaseType::Linear;
    popper->TriggerPop();
    world.Step(5, 0.01f);
    // Linear, 0.05 s into a 0.1 s rise from 1 to 2, which is 1.5.
    EXPECT_NEAR(popper->_pCurrentScale(), 1.5f, 0.02f);
    world.SetTimeScale(0.0f);
    world.Step(20, 0.01f);
    EXPECT_NEAR(popper->_pCurrentScale(), 1.5f, 0.02f);
}

TEST(ScalePopperTest, ATriggerDuringAPopRestartsItAndKeepsBothCallbacks) {
    kiln::test::World world;
    ScalePopper* popper = world.CreateObject("Star").AddComponent<ScalePopper>();
    int ended = 0;
    popper->TriggerPop([&] { ++ended; });
    world.Step(15, 0.01f);
    popper->TriggerPop([&] { ++ended; });
    // 0.3 s have passed since the first trigger, so a pop that had not been restarted would be
    // over by now.
    world.Step(15, 0.01f);
    EXPECT_EQ(ended, 0) << "restarted: 0.15 s into a 0.2 s pop";
    world.Step(10, 0.01f);
    // 0.25 s after the second trigger the pop has ended, and each of the two callbacks has run
    // once.
    EXPECT_EQ(ended, 2);
}

TEST(ScalePopperTest, AZeroUnpopTimeEndsThePopInsteadOfStickingAtNaN) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Dot");
    ScalePopper* popper = object.AddComponent<ScalePopper>();
    // A zero duration cannot be divided into progress, so the pop has to end in the first step
    // with the scale back at 1.
    popper->_unpopTime = 0.0f;
    int ended = 0;
    popper->TriggerPop([&] { ++ended; });
    world.Step(1);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.0f);
}

TEST(ScalePopperTest, OneOffPopRemovesItsComponentThenCallsBack) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Coin");
    int ended = 0;
    // Held through a Ref because the component removes itself when the pop ends, which would leave
    // a raw pointer dangling.
    kiln::Ref<ScalePopper> popper = ScalePopper::Pop(object, 3.0f, 0.05f, 0.05f, Easing::EaseType::Linear,
                                                     Easing::EaseType::Linear, [&] { ++ended; });
    ASSERT_TRUE(popper);
    world.Step(2, 0.02f);
    // 1 + (3 - 1) * 0.04 / 0.05 = 2.6.
    EXPECT_NEAR(object.transform().localScale().x, 2.6f, 0.01f) << "linear, 0.04 s into a 0.05 s rise to 3";
    // 0.14 s in total, past the 0.1 s of rise and fall together.
    world.Step(5, 0.02f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(popper);
    EXPECT_EQ(object.GetComponent<ScalePopper>(), nullptr);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.0f);
}

}  // namespace
