/*
 * Builds a facade with one Adjust back-end in a test world, starts it through an
 * InitialisationProxy and checks what reaches the attribution SDK. AdjustScene does the set-up in
 * its constructor, including one frame of world time, so each test begins with a started facade.
 * One test reads back the configuration the SDK was started with; the other sends an event through
 * the facade and reads what the SDK tracked. Both read the results from the static state of
 * Attribution, not from the back-end.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/attribution/Attribution.h"
#include "engine/platform/attribution/AttributionLifecycle.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationProxy.h"
#include "services/analytics/AnalyticsFacade.h"
#include "services/analytics/AnalyticsSystem_Adjust.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiln::platform::Attribution;
using kiln::platform::AttributionEnvironment;
using kiln::platform::AttributionEvent;
using PelkoEngine::Analytics::AnalyticsDictionary;
using PelkoEngine::Analytics::AnalyticsFacade;
using PelkoEngine::Analytics::AnalyticsSystem_Adjust;

// A facade with one Adjust back-end as its main event system, started.
struct AdjustScene {
    explicit AdjustScene(kiln::test::World& world, AnalyticsSystem_Adjust::EAdjustEnvironment environment) {
        kiln::GameObject& root = world.CreateObject("Analytics");
        // The root stays inactive until the token, the environment and the facade's list of
        // systems are set, so that activation finds them filled in. The back-end's object is
        // parented under it before the component is added, for the same reason.
        root.SetActive(false);
        facade = root.AddComponent<AnalyticsFacade>();
        kiln::GameObject& child = world.CreateObject("Adjust backend");
        child.transform().SetParent(&root.transform(), false);
        adjust = child.AddComponent<AnalyticsSystem_Adjust>();
        adjust->_appToken_Android = "abc123token";
        adjust->_envSubmission = environment;
        facade->_mainEventSystems.push_back(&child);
        root.SetActive(true);
        kiln::GameObject& job = world.CreateObject("AnalyticsJob");
        // The proxy likewise gets its target before its object becomes active.
        job.SetActive(false);
        job.AddComponent<InitialisationProxy>()->_targetScript = facade;
        job.SetActive(true);
        world.Step(1);
    }

    // Plain pointers to components living in the world passed in, so a scene must not be used
    // after that world is gone.
    AnalyticsFacade* facade = nullptr;
    AnalyticsSystem_Adjust* adjust = nullptr;
};

TEST(AnalyticsSystem_AdjustTest, StartsTheSdkWithTheSceneEnvironmentAndDoesNotHoldStartUp) {
    const struct {
        AnalyticsSystem_Adjust::EAdjustEnvironment setting;
        AttributionEnvironment sdk;
    } cases[] = {
        {AnalyticsSystem_Adjust::EAdjustEnvironment::PRODUCTION, AttributionEnvironment::Production},
        {AnalyticsSystem_Adjust::EAdjustEnvironment::SANDBOX, AttributionEnvironment::Sandbox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        kiln::test::World world;
        kiln::test::LogCapture log;
        // Created after the log capture, so the token check below also covers the messages written
        // during start-up.
        AdjustScene scene(world, c.setting);
        // The scene has stepped a single frame, so this holds only if the back-end does not keep
        // the facade waiting.
        EXPECT_TRUE(scene.facade->_pIsInitialized());
        const kiln::platform::AttributionConfig* config = Attribution::startedConfig();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->appToken, "abc123token");
        EXPECT_EQ(config->environment, c.sdk);
        EXPECT_TRUE(config->allowSuppressLogLevel);
        EXPECT_EQ(config->logLevel, kiln::platform::AttributionLogLevel::Info);
        EXPECT_TRUE(config->sendInBackground);
        kiln::GameObject* sdkObject = kiln::GameObject::Find("Adjust");
        ASSERT_NE(sdkObject, nullptr);
        EXPECT_NE(sdkObject->GetComponent<kiln::platform::AttributionLifecycle>(), nullptr);
        EXPECT_EQ(log.CountAny("abc123token"), 0) << log.Dump();  // the token is a secret
    }
}

TEST(AnalyticsSystem_AdjustTest, EventsBecomeTokensWithTextCallbackParametersInOrderThenTheGlobalPairs) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AdjustScene scene(world, AnalyticsSystem_Adjust::EAdjustEnvironment::PRODUCTION);
    scene.facade->SetGlobalData("build", "b7");
    // The keys are not in alphabetical order, so the comparison below would notice sorting. The
    // values cover a number, a boolean and a null, which become "4", "True" and an empty string.
    const AnalyticsDictionary data{{"LevelNum", 4}, {"Position", 2}, {"DidQualify", true}, {"hat", nullptr}};
    scene.facade->CustomEvent("LevelComplete", &data);
    ASSERT_EQ(Attribution::trackedEvents().size(), 1u);
    const AttributionEvent& event = Attribution::trackedEvents()[0];
    EXPECT_EQ(event.eventToken(), "LevelComplete");
    EXPECT_EQ(event.callbackParameters(),
              (AttributionEvent::Parameters{
                  {"LevelNum", "4"}, {"Position", "2"}, {"DidQualify", "True"}, {"hat", ""}, {"build", "b7"}}));
    EXPECT_TRUE(event.partnerParameters().empty());
    EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << log.Dump();
}

}  // namespace
