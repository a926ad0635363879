#include "engine/core/Behaviour.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StepCounter final : kiln::Behaviour {
    KILN_COMPONENT(StepCounter, kiln::Behaviour);

public:
    int steps = 0;
    float seenDelta = 0.0f;

protected:
    void FixedUpdate() override {
        ++steps;
        seenDelta = kiln::Time::deltaTime();
    }
};

struct FixedStepCase {
    const char* name;
    std::vector<float> frameSeconds;   // real time of each frame
    float timeScale;
    int expectedSteps;                 // default fixed step: 0.02 s
};

// No running total lands on a multiple of 0.02, so rounding decides nothing.
const FixedStepCase kCases[] = {
    {"short frames add up", {0.015f, 0.015f, 0.015f}, 1.0f, 2},
    {"one long frame runs two steps", {0.05f}, 1.0f, 2},
    {"time scale 0 freezes physics", {0.05f, 0.05f}, 0.0f, 0},
    {"time scale 2 steps twice as often", {0.025f}, 2.0f, 2},
    {"half speed", {0.03f, 0.03f, 0.03f}, 0.5f, 2},
    {"a frame longer than the cap", {1.0f}, 1.0f, 16},
};

TEST(FixedStepTest, StepCountFollowsScaledTime) {
    for (const FixedStepCase& c : kCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto* counter = world.CreateObject("Probe").AddComponent<StepCounter>();
        world.SetTimeScale(c.timeScale);
        for (float dt : c.frameSeconds) world.StepFrame(dt);
        EXPECT_EQ(counter->steps, c.expectedSteps);
    }
}

TEST(FixedStepTest, DeltaTimeInsideAStepIsTheFixedStep) {
    kiln::test::World world;
    auto* counter = world.CreateObject("Probe").AddComponent<StepCounter>();
    world.StepFrame(0.05f);
    EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
    EXPECT_FLOAT_EQ(kiln::Time::deltaTime(), 0.05f);
}

TEST(FixedStepTest, ClocksAtTimeScaleZero) {
    kiln::test::World world;
    world.Step(1, 0.1f);
    EXPECT_GT(kiln::Time::realtimeSinceStartup(), 0.0f);
    world.SetTimeScale(0.0f);
    const float gameTime = kiln::Time::time();
    world.Step(3, 0.1f);
    EXPECT_FLOAT_EQ(kiln::Time::time(), gameTime);
    EXPECT_FLOAT_EQ(kiln::Time::deltaTime(), 0.0f);
    EXPECT_NEAR(kiln::Time::unscaledTime(), 0.4f, 1e-5f);
    EXPECT_EQ(kiln::Time::frameCount(), 4);
}

}  // namespace
