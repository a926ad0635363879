/*
 * Drives an overlay screen through state requests made by separate contexts and checks when it
 * opens and closes. The first request shows the overlay in a flow above the main one, and it stays
 * up until the last context withdraws. Its tweens are untimed, so the test ends each by hand and
 * can look at the states in between.
 */
#include "engine/test/World.h"

#include "foundation/state/BooleanStateRequests.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenOverlayRequests.h"

#include <gtest/gtest.h>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ProbeTweener;
using screentest::ScreenWorld;

TEST(ScreenOverlayRequestsTest, OverlayStaysOpenWhileAnyRequestStands) {
    ScreenWorld w;
    w.AddScreen("Main", 0);
    ProbeScreen& overlay = w.AddScreen("Offer", 10);
    ProbeTweener& tween = ScreenWorld::AddTweener(overlay, -1.0f, -1.0f);
    w.Begin();
    w.Facade().ShowScreen("Main", false, true);
    BooleanStateRequests::Context shop("Shop");
    BooleanStateRequests::Context timer("Timer");
    PelkoEngine::ScreenOverlayRequests requests(&overlay);

    requests.RequestState(true, &shop, 0, true);
    requests.RequestState(true, &timer, 0, true);
    EXPECT_TRUE(overlay._pIsShowing());
    // The second context joins an overlay that is already opening, so the tween in is not begun
    // again.
    EXPECT_EQ(tween.beganIn, 1);
    overlay.EndTweenIn();
    EXPECT_EQ(w.Facade()._pCurrentScreen(), &overlay);

    // Timer's request still stands, so withdrawing Shop's changes nothing on screen.
    requests.RequestState(false, &shop, 0, true);
    EXPECT_TRUE(overlay._pIsShowing());
    requests.RequestState(false, &timer, 0, true);
    EXPECT_TRUE(overlay._pIsShowing());  // closing through its tween out
    overlay.EndTweenOut();
    EXPECT_FALSE(overlay._pIsShowing());
    // The overlay's flow has ended and the main flow remains, which makes Main current again
    // without being shown anew.
    EXPECT_EQ(w.Facade()._pActiveScreenFlowCount(), 1);
    EXPECT_EQ(w.Facade()._pCurrentScreen()->_pScreenName(), "Main");

    // Withdrawn while it still shows in: the show is cancelled and the flow ends.
    requests.RequestState(true, &shop, 0, true);
    ASSERT_EQ(overlay._pCurrentTweenType(), ScreenBase::ScreenTweenType::TweenIn);
    requests.RequestState(false, &shop, 0, true);
    EXPECT_FALSE(overlay._pIsShowing());
    // The 1 comes from the earlier close; cancelling a show ends it at once and begins no tween
    // out.
    EXPECT_EQ(tween.beganOut, 1);
    EXPECT_EQ(w.Facade()._pActiveScreenFlowCount(), 1);
}

}  // namespace
