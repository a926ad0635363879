#include "engine/core/Behaviour.h"
#include "engine/runtime/Application.h"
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

// A step the accumulator no longer shrinks by (1e-20 s off 1/3 s) or one
// that needs millions of steps must still let the frame end: the frame runs
// what one capped frame needs and drops the rest.
TEST(FixedStepTest, NoFixedStepCanHangAFrame) {
    for (float step : {1e-20f, 1e-7f, 1e-4f}) {
        SCOPED_TRACE(step);
        kiln::test::World world;
        auto* counter = world.CreateObject("Probe").AddComponent<StepCounter>();
        kiln::Time::SetFixedDeltaTime(step);
        world.StepFrame(1.0f);
        EXPECT_GE(counter->steps, 1);
        EXPECT_LE(counter->steps, kiln::detail::Clock::kMaxFixedStepsPerFrame);
    }
}

// A stop signal (SIGTERM) that arrives during a long frame ends its fixed
// steps at the next one, and the program sees a quit request after the frame.
struct SignalOnFirstStep final : kiln::Behaviour {
    KILN_COMPONENT(SignalOnFirstStep, kiln::Behaviour);

public:
    int steps = 0;

protected:
    void FixedUpdate() override {
        if (++steps == 1) kiln::Application::NotifyStopSignal();
    }
};

TEST(FixedStepTest, AStopSignalEndsTheFixedStepsOfTheFrame) {
    kiln::test::World world;
    auto* probe = world.CreateObject("Probe").AddComponent<SignalOnFirstStep>();
    kiln::Time::SetFixedDeltaTime(0.0001f);
    world.StepFrame(1.0f);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_TRUE(kiln::Application::quitRequested());
    kiln::Application::ResetQuit();
    EXPECT_FALSE(kiln::Application::stopSignalled());
}

}  // namespace
