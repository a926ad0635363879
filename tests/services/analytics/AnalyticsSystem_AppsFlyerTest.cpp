/*
 * Drives the AppsFlyer back-end's wait for conversion data by setting its fields directly and
 * stepping the world in frames of 0.1 s. The wait can end through its timer or through arriving
 * data, and in both cases completion must be reported exactly once.
 */
#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include "services/analytics/AnalyticsSystem_AppsFlyer.h"

#include <gtest/gtest.h>

namespace {

using PelkoEngine::Analytics::AnalyticsSystem_AppsFlyer;

TEST(AnalyticsSystem_AppsFlyerTest, ConversionDataWaitEndsOnItsTimerOrOnDataAndReportsOnce) {
    const struct {
        const char* name;
        bool dataArrives;
        int framesToEnd;  // frames of 0.1 s
    } cases[] = {
        {"timer runs out", false, 5},
        {"data ends the wait at once", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto* system = world.CreateObject("AF").AddComponent<AnalyticsSystem_AppsFlyer>();
        // False means start-up is not finished yet, so the callback passed here must stay silent;
        // a counting one replaces it below.
        EXPECT_FALSE(system->Initialise([] { ADD_FAILURE() << "Initialise must not report"; }));
        int reports = 0;
        system->_onInitComplete = [&] { ++reports; };
        system->_initWaitForConversionDataTimer = 0.45f;
        system->_isInitWaitingForConversionData = true;
        system->_hasConversionData = c.dataArrives;
        // With a 0.45 s timer, four frames reach 0.4 s and the fifth passes the limit. When data
        // is already there this steps zero frames and the next frame ends the wait.
        world.Step(c.framesToEnd - 1, 0.1f);
        EXPECT_EQ(reports, 0);
        world.Step(1, 0.1f);
        EXPECT_EQ(reports, 1);
        EXPECT_FALSE(system->_isInitWaitingForConversionData);
        world.Step(3, 0.1f);
        EXPECT_EQ(reports, 1);
    }
}

}  // namespace
