/*
 * Sends each call of the project's analytics facade through a recorder and compares the resulting
 * event text, including parameter names, types and order. One table of cases serves two tests: the
 * first launches a recorder for each case, and the second sends the same calls with no facade
 * present and expects silence.
 */
#include "game/analytics/ProjectAnalyticsFacade.h"

#include "tests/game/AnalyticsRecorder.h"

#include "engine/test/World.h"
#include "services/analytics/AnalyticsFacade.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using PelkoEngine::Analytics::AnalyticsFacade;

// The call is held as a function so that it runs only once the test has set up its world, not
// while the table is being built.
struct EventCase {
    const char* name;
    std::function<void()> send;
    std::string expect;
};

std::vector<EventCase> Cases() {
    return {
        {"level up is one-based", [] { ProjectAnalyticsFacade::OnLevelUp(0); }, "LeveledUp {Level=int:1;}"},
        {"level complete", [] { ProjectAnalyticsFacade::OnLevelComplete(0, 0, true); },
         "LevelComplete {LevelNum=int:0;Position=int:1;DidQualify=bool:true;}"},
        {"reward video", [] { ProjectAnalyticsFacade::OnRewardVideoWatched("LUCK_DIP", false); },
         "RewardVideoWatched {placement=text:LUCK_DIP;wasRewarded=bool:false;}"},
        {"hat taken off", [] { ProjectAnalyticsFacade::OnUserChangedHat(eHat::None); }, "UserChangedHat {hat=text:None;}"},
        {"hat", [] { ProjectAnalyticsFacade::OnUserChangedHat(eHat::RabbitEars); }, "UserChangedHat {hat=text:RabbitEars;}"},
        {"skin", [] { ProjectAnalyticsFacade::OnUserChangedSkin(eSkin::DarkPurple); },
         "UserChangedSkin {skin=text:DarkPurple;}"},
        {"closet carries an empty dictionary", [] { ProjectAnalyticsFacade::OnGoToCloset(); }, "GoToCloset {}"},
        {"lucky dip carries an empty dictionary", [] { ProjectAnalyticsFacade::OnGoToLuckyDip(); }, "GoToLuckyDip {}"},
    };
}

TEST(ProjectAnalyticsFacadeTest, EachEventCarriesItsTypedParametersInOrder) {
    for (const EventCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new world and recorder for each case keep events of earlier cases out of the
        // comparison below.
        kiln::test::World world;
        kiln::test::LogCapture log;
        AnalyticsRecorder* recorder = AnalyticsRecorder::Launch(world);
        ASSERT_TRUE(AnalyticsFacade::_pInstance() && AnalyticsFacade::_pInstance()->_pIsInitialized());

        c.send();
        // Comparing the whole list proves that exactly one event was sent. Level 0 and position 0
        // go out as 1, while LevelNum stays 0.
        EXPECT_EQ(recorder->events, std::vector<std::string>{c.expect});
    }
}

TEST(ProjectAnalyticsFacadeTest, WithoutAFacadeNothingHappensAndNothingIsQueued) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // No recorder is launched here, so the calls find no facade. They must return without logging.
    for (const EventCase& c : Cases()) c.send();
    EXPECT_TRUE(log.entries().empty()) << log.Dump();
    // A zero count shows that the events are dropped, not kept for a facade that starts later.
    EXPECT_EQ(AnalyticsFacade::_pQueuedEventCount(), 0);
}

}  // namespace
