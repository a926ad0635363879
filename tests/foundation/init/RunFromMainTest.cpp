/*
 * Checks that RunFromMain reports true once its component exists in the current world, and that
 * this answer does not carry over into the next world.
 */
#include "foundation/init/RunFromMain.h"

#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

TEST(RunFromMainTest, ReportsWhetherTheBootMarkerWoke) {
    {
        kiln::test::World world;
        kiln::test::LogCapture log;
        EXPECT_FALSE(PelkoEngine::RunFromMain::_pDidRunFromMain());
        EXPECT_EQ(log.Count(kiln::LogType::Warning, "[RunFromMain] Did not run from Main"), 1);
        world.CreateObject("Boot").AddComponent<PelkoEngine::RunFromMain>();
        EXPECT_TRUE(PelkoEngine::RunFromMain::_pDidRunFromMain());
        // Still 1: the query that found the marker added no second warning to the one from before.
        EXPECT_EQ(log.Count(kiln::LogType::Warning, "Did not run from Main"), 1);
    }
    kiln::test::World next;
    kiln::test::LogCapture log;
    EXPECT_FALSE(PelkoEngine::RunFromMain::_pDidRunFromMain()) << "a new world starts without the marker";
    log.Count(kiln::LogType::Warning);
}

}  // namespace
