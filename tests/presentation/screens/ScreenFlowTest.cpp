/*
 * Checks what the facade's debug view draws for a screen change and its history. A small behaviour
 * calls DebugRender from OnGUI, a world step runs the GUI pass, and the boxes drawn in it are read
 * back as strings that hold text and position.
 */
#include "presentation/screens/ScreenFlow.h"

#include "engine/core/Behaviour.h"
#include "engine/gui/GUI.h"
#include "engine/test/World.h"

#include "presentation/screens/ScreenFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using screentest::ProbeScreen;
using screentest::ScreenWorld;

// Calls the facade's debug drawing from its OnGUI.
class DebugRenderCaller final : public kiln::Behaviour {
    KILN_COMPONENT(DebugRenderCaller, kiln::Behaviour);

public:
    kiln::Ref<ScreenFacade> facade;

protected:
    void OnGUI() override {
        if (ScreenFacade* f = facade.Get()) f->DebugRender();
    }
};

// "text@x,y" for every box the last GUI pass drew.
std::vector<std::string> DrawnBoxes() {
    std::vector<std::string> boxes;
    for (const kiln::GUI::DrawnText& t : kiln::GUI::LastPassTexts())
        boxes.push_back(t.text + "@" + std::to_string(static_cast<int>(t.rect.x)) + "," +
                        std::to_string(static_cast<int>(t.rect.y)));
    return boxes;
}

TEST(ScreenFlowTest, DebugRenderShowsTheScreenInTransitionAndTheHistoryNewestFirst) {
    ScreenWorld w;
    ProbeScreen& a = w.AddScreen("A");
    w.AddScreen("B");
    w.AddScreen("C");
    // With both durations below 0 the change from A to B stays open until EndTweenOut, which gives
    // the first check a transition to look at.
    ScreenWorld::AddTweener(a, -1.0f, -1.0f);   // untimed: A's tweens end when the test says
    w.world.CreateObject("Debug").AddComponent<DebugRenderCaller>()->facade = &w.Facade();
    w.Begin();
    w.Facade().ShowScreen("A", false, true);
    a.EndTweenIn();

    w.Facade().ShowScreen("B", false, true);
    ASSERT_TRUE(w.MainFlow()._pIsTransitioningOut());
    w.world.Step();
    // B is on its way in, the A at y 50 belongs to the running exit, and the history starts at 75.
    EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"B@25,25", "A@25,50", "A@25,75"}));

    a.EndTweenOut();
    w.Facade().ShowScreen("C", false, true);
    w.world.Step();
    // No exit is running now, so nothing is drawn at y 50, while the history still starts at 75,
    // with B above the older A.
    EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"C@25,25", "B@25,75", "A@25,100"}));
}

}  // namespace
