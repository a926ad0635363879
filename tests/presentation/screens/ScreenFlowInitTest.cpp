/*
 * Checks the start-up job that shows a named first screen through the facade and reports itself
 * finished even when nothing could be shown. AddJob creates a job and fills in its fields, and the
 * next step of the world runs it. Holding jobs back is a static state shared by all of them: it
 * lasts until every context that called DisableAll has called ReenableAll.
 */
#include "engine/core/FieldCodec.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationFacade.h"
#include "foundation/state/BooleanStateRequests.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenFlow.h"
#include "presentation/screens/ScreenFlowInit.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ScreenWorld;

class ScreenFlowInitTest : public ::testing::Test {
protected:
    // The fields are written by name, so the expectations catch a renamed field. They must be set
    // before the next step, when the job reads them.
    ScreenFlowInit& AddJob(const std::string& screenName, bool doClearHistory = false) {
        kiln::GameObject& go = w.world.CreateObject("FirstScreen:" + screenName);
        auto* job = go.AddComponent<ScreenFlowInit>();
        EXPECT_TRUE(kiln::Reflection::SetField(*job, "_screenName", screenName));
        EXPECT_TRUE(kiln::Reflection::SetField(*job, "_doClearHistory", doClearHistory));
        return *job;
    }
    std::string Current() {
        const ScreenBase* current = w.Facade()._pCurrentScreen();
        return current ? current->_pScreenName() : "none";
    }

    ScreenWorld w;
    // Two separate requesters, told apart by the address passed to DisableAll and ReenableAll.
    BooleanStateRequests::Context sceneLoader{"SceneLoader"};
    BooleanStateRequests::Context otherLoader{"OtherLoader"};
};

TEST_F(ScreenFlowInitTest, ShowsItsScreenAndFinishesInTheSameFrame) {
    w.AddScreen("Front");
    w.AddScreen("Results");
    ScreenFlowInit& job = AddJob("Front");
    w.world.Step(1);
    EXPECT_EQ(job._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(Current(), "Front");

    // Without clearing, the current screen is pushed to the history.
    AddJob("Results");
    w.world.Step(1);
    EXPECT_EQ(Current(), "Results");
    ASSERT_EQ(w.MainFlow()._pScreenHistory().size(), 1u);
    AddJob("Front", true);
    w.world.Step(1);
    // The entry for Front is cleared, and Results, the screen being left, is not pushed in its
    // place.
    EXPECT_TRUE(w.MainFlow()._pScreenHistory().empty());

    kiln::test::LogCapture log;
    AddJob("Missing");
    w.world.Step(1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "ScreenFacade: Failed to find screen: Missing"), 1);
    // A name that cannot be found is logged but does not hold up start-up.
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

TEST_F(ScreenFlowInitTest, HeldBackWhileAnyRequesterDisablesAndShownAgainAfterAllReenable) {
    w.AddScreen("Front");
    ScreenFlowInit::DisableAll(&sceneLoader);
    ScreenFlowInit::DisableAll(&otherLoader);
    ScreenFlowInit& held = AddJob("Front");
    w.world.Step(1);
    // A job that is held back finishes without showing its screen, so each later check needs a new
    // job.
    EXPECT_EQ(held._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(Current(), "none");

    ScreenFlowInit::ReenableAll(&sceneLoader);
    // The other requester still holds the jobs back, so one call to ReenableAll is not enough.
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    AddJob("Front");
    w.world.Step(1);
    EXPECT_EQ(Current(), "none");

    ScreenFlowInit::ReenableAll(&otherLoader);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    AddJob("Front");
    w.world.Step(1);
    EXPECT_EQ(Current(), "Front");
}

// A missing facade used to leave the job unfinished for ever; now it is
// reported and start-up completes.
TEST_F(ScreenFlowInitTest, MissingScreenFacadeIsLoggedAndTheJobFinishes) {
    // Only the job is created here, with no screen and no use of w.Facade(), so the step runs
    // without a screen facade.
    kiln::GameObject& go = w.world.CreateObject("FirstScreen");
    auto* job = go.AddComponent<ScreenFlowInit>();
    kiln::test::LogCapture log;
    w.world.Step(1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[ScreenFlowInit] Screen Facade not found!"), 1);
    EXPECT_EQ(job->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

}  // namespace
