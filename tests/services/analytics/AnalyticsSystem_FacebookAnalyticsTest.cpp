/*
 * Checks how a facade with the Facebook back-end starts up and what its events look like in the
 * social SDK. The back-end waits for an SDK that someone else initialises, so one test initialises
 * it part-way and the other never does, leaving the facade to end the wait by its own time-out.
 * The fixture builds the scene but steps no frames, so each test controls when start-up proceeds.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/social/SocialSdk.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationProxy.h"
#include "services/analytics/AnalyticsFacade.h"
#include "services/analytics/AnalyticsSystem_FacebookAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using kiln::platform::SocialSdk;
using PelkoEngine::Analytics::AnalyticsDictionary;
using PelkoEngine::Analytics::AnalyticsFacade;
using PelkoEngine::Analytics::AnalyticsSystem_FacebookAnalytics;

class AnalyticsSystem_FacebookAnalyticsTest : public ::testing::Test {
protected:
    AnalyticsSystem_FacebookAnalyticsTest() {
        kiln::GameObject& root = world.CreateObject("Analytics");
        root.SetActive(false);
        facade = root.AddComponent<AnalyticsFacade>();
        // Shortened for the tests: the time-out case has to step past this value, and the waiting
        // case has to stay below it before the SDK is initialised.
        facade->_initTimeoutSecs = 2.0f;
        kiln::GameObject& child = world.CreateObject("AppEvents");
        child.transform().SetParent(&root.transform(), false);
        child.AddComponent<AnalyticsSystem_FacebookAnalytics>();
        facade->_mainEventSystems.push_back(&child);
        root.SetActive(true);
        kiln::GameObject& job = world.CreateObject("AnalyticsJob");
        job.SetActive(false);
        job.AddComponent<InitialisationProxy>()->_targetScript = facade;
        job.SetActive(true);
    }

    // Both members exist before the constructor body runs, so the log capture also sees messages
    // written while the scene is built.
    kiln::test::World world;
    kiln::test::LogCapture log;
    AnalyticsFacade* facade = nullptr;
};

TEST_F(AnalyticsSystem_FacebookAnalyticsTest, StartUpWaitsForTheSdkThenEventsBecomeAppEvents) {
    // At 0.02 s a frame this is 0.4 s, well inside the 2 s time-out, so the facade is still
    // waiting for its back-end.
    world.Step(20);
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::INITIALISING);
    SocialSdk::Init(nullptr);  // as the social login facade does
    ASSERT_TRUE(world.StepUntil([] { return SocialSdk::isInitialized(); }, 5));
    ASSERT_TRUE(world.StepUntil([&] { return facade->_pIsInitialized(); }, 3));
    EXPECT_EQ(SocialSdk::callLog(), (std::vector<std::string>{"Init"}));  // the back-end never initialises it

    facade->SetGlobalData("user", "u1");
    const AnalyticsDictionary data{{"placement", "LUCK_DIP"}, {"wasRewarded", true}, {"n", 3}, {"none", nullptr}};
    facade->CustomEvent("RewardVideoWatched", &data);
    ASSERT_EQ(SocialSdk::appEvents().size(), 1u);
    const kiln::platform::SocialAppEvent& event = SocialSdk::appEvents()[0];
    EXPECT_EQ(event.name, "RewardVideoWatched");
    EXPECT_FALSE(event.valueToSum.has_value());
    // Values keep their JSON types here, so true, 3 and null are not turned into text. The event's
    // own pairs come first in the order given, followed by the global pair.
    EXPECT_EQ(event.parameters.dump(), R"({"placement":"LUCK_DIP","wasRewarded":true,"n":3,"none":null,"user":"u1"})");
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << log.Dump();
}

TEST_F(AnalyticsSystem_FacebookAnalyticsTest, WithoutTheSdkStartUpEndsAtTheFacadeTimeOut) {
    world.Step(120);  // 2.4 s
    // The time-out still counts as initialised: a back-end that never reports costs one warning
    // and does not block the facade.
    EXPECT_TRUE(facade->_pIsInitialized());
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "AppEvents (AnalyticsSystem_FacebookAnalytics) has not reported its start-up"), 1)
        << log.Dump();
}

}  // namespace
