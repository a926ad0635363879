/*
 * Checks that initialising the Kiln analytics back-end switches the engine's analytics service on
 * and reports completion before the call returns. It must work whether or not the service was set
 * to initialise at start-up, and custom events are refused without being recorded.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/analytics/EngineAnalytics.h"
#include "engine/test/World.h"

#include "services/analytics/AnalyticsSystem_KilnAnalytics.h"

#include <gtest/gtest.h>

namespace {

using kiln::platform::EngineAnalytics;
using PelkoEngine::Analytics::AnalyticsSystem_KilnAnalytics;

TEST(AnalyticsSystem_KilnAnalyticsTest, InitialiseSwitchesTheServiceOnAndReportsAtOnce) {
    const struct {
        const char* name;
        bool initializeOnStartup;
    } cases[] = {{"held back until told", false}, {"initialised at start-up", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        // Switched off first, so that finding it enabled afterwards can only be the work of
        // Initialise.
        EngineAnalytics::SetEnabled(false);
        EngineAnalytics::SetInitializeOnStartup(c.initializeOnStartup);
        auto* system = world.CreateObject("KilnAnalytics").AddComponent<AnalyticsSystem_KilnAnalytics>();
        int reports = 0;
        EXPECT_TRUE(system->Initialise([&] { ++reports; }));
        // No frame has been stepped, so the report must have come from within the call.
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(EngineAnalytics::enabled());
        EXPECT_TRUE(EngineAnalytics::isInitialized());
        EXPECT_FALSE(system->CustomEvent("LeveledUp", nullptr));
        EXPECT_TRUE(EngineAnalytics::recordedEvents().empty());
    }
}

}  // namespace
