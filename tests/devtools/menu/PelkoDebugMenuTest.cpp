/*
 * Checks the debug menu's pages and the manager that lays them out, stacks them and opens them. A
 * page owns its buttons and info text; the manager turns a button's index into a screen cell, and
 * navigation pushes pages on a stack that the back button pops. Asking for the manager's instance
 * creates it, so tests that depend on when it appears avoid the fixture's helper and first
 * register pages or set the resolution. Input tests feed a scripted source and step frames until
 * the manager reacts.
 */
#include "devtools/menu/PelkoDebugMenu.h"

#include "engine/gui/GUI.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/test/World.h"

#include "devtools/menu/PelkoDebugMenuManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using PagePtr = std::shared_ptr<PelkoDebugMenu>;

// A manager whose button area is exactly 600 x 400 pixels at (0, 0).
class DebugMenuTest : public ::testing::Test {
protected:
    // The first call makes the manager in the current world. Fixing the area here keeps the
    // expected pixel values independent of the screen size.
    PelkoDebugMenuManager& Manager() {
        PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
        manager->_menuButtonArea = {0.0f, 0.0f, 600.0f, 400.0f};
        return *manager;
    }
    kiln::test::World world;
};

TEST_F(DebugMenuTest, NewPageHoldsOnlyTheBackButtonAndIdsAreNeverReused) {
    auto page = std::make_shared<PelkoDebugMenu>("TOOLS");
    ASSERT_EQ(page->_pButtons().size(), 1u);
    EXPECT_EQ(page->_pButtons()[0]->_pButtonText(), "...");
    EXPECT_EQ(page->_pButtons()[0]->_pButtonId(), "TOOLS_Button_0");
    EXPECT_EQ(page->_pButtons()[0]->ToString(), "TOOLS_Button_0 [PelkoDebugMenuButton]");

    for (int i = 0; i < 4; ++i) page->AddButton("b" + std::to_string(i), nullptr);
    // A button counts as the same when it is the same object, so the page keeps five: the back
    // button and b0 to b3.
    page->AddButton(page->_pButtons()[1]);  // the same button again is ignored
    EXPECT_EQ(page->_pButtons().size(), 5u);

    page->RemoveAllButtons();
    ASSERT_EQ(page->_pButtons().size(), 1u);
    EXPECT_EQ(page->_pButtons()[0]->_pButtonText(), "...");
    // Ids 0 to 4 are used up, and the ignored duplicate took none, so the new back button gets 5.
    // Counting restarts neither here nor on any removal shown above.
    EXPECT_EQ(page->_pButtons()[0]->_pButtonId(), "TOOLS_Button_5");
}

TEST_F(DebugMenuTest, GridCellsAndButtonContentRect) {
    PelkoDebugMenuManager& manager = Manager();
    auto page = std::make_shared<PelkoDebugMenu>("GRID");
    page->AddButton("a", nullptr);
    page->AddButton("b", nullptr);

    // The area holds 6 columns and 4 rows with gaps of 5 pixels: (600 - 7 x 5) / 6 = 94.1667 and
    // (400 - 5 x 5) / 4 = 93.75. Index 7 is thus column 1 of row 1, at x = 5 + 94.1667 + 5 and y =
    // 5 + 93.75 + 5.
    const kiln::Rect cell = manager.GetButtonPosition(7, page.get());
    EXPECT_NEAR(cell.width, 94.1667f, 1e-3f);
    EXPECT_NEAR(cell.height, 93.75f, 1e-3f);
    EXPECT_NEAR(cell.x, 104.1667f, 1e-3f);
    EXPECT_NEAR(cell.y, 103.75f, 1e-3f);

    page->RecalculateSizes();
    const kiln::Rect content = page->_pButtonRect();
    EXPECT_NEAR(content.x, 5.0f, 1e-3f);
    EXPECT_NEAR(content.y, 5.0f, 1e-3f);
    // Three cells and two gaps span 3 x 94.1667 + 10 = 292.5 pixels. The scroll bar and the text
    // padding take 25 of them, which leaves 267.5.
    EXPECT_NEAR(content.width, 267.5f, 1e-3f);
    EXPECT_NEAR(content.height, 93.75f, 1e-3f);

    page->SetSingleColumn(true);
    const kiln::Rect single = manager.GetButtonPosition(1, page.get());
    // A single column takes the whole width less a gap on either side, 600 - 10. The row step
    // stays as in the grid.
    EXPECT_NEAR(single.width, 590.0f, 1e-3f);
    EXPECT_NEAR(single.x, 5.0f, 1e-3f);
    EXPECT_NEAR(single.y, 103.75f, 1e-3f);
}

// A page may list every scene of the build; its content rect must still be
// the union of every cell, a part-filled last row included.
TEST_F(DebugMenuTest, TheContentRectOfALongPageCoversEveryCell) {
    PelkoDebugMenuManager& manager = Manager();
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        auto page = std::make_shared<PelkoDebugMenu>("SCENES");
        page->SetSingleColumn(single);
        // In six columns 1001 buttons fill 166 rows and leave 5 for the last, so neither the last
        // cell alone nor a full last row can be assumed.
        for (int i = 0; i < 1000; ++i) page->AddButton("scene " + std::to_string(i), nullptr);   // 1001 with the back button
        kiln::Rect expected = manager.GetButtonPosition(0, page.get());
        for (int i = 1; i < 1001; ++i) {
            const kiln::Rect cell = manager.GetButtonPosition(i, page.get());
            // The right and bottom edges are worked out before x and y change, because they are
            // measured from the old corner.
            const float right = std::max(expected.x + expected.width, cell.x + cell.width);
            const float bottom = std::max(expected.y + expected.height, cell.y + cell.height);
            expected.x = std::min(expected.x, cell.x);
            expected.y = std::min(expected.y, cell.y);
            expected.width = right - expected.x;
            expected.height = bottom - expected.y;
        }
        const kiln::Rect content = page->_pButtonRect();
        // The tolerance is wider than in the grid test. A single column of 1001 cells is about
        // 98,800 pixels high, where neighbouring float values lie about 0.008 apart.
        EXPECT_NEAR(content.x, expected.x, 1e-2f);
        EXPECT_NEAR(content.y, expected.y, 1e-2f);
        EXPECT_NEAR(content.height, expected.height, 1e-2f);
        EXPECT_NEAR(content.width, expected.width - manager._scrollBarWidth - PelkoDebugMenuManager::TEXT_AREA_PADDING, 1e-2f);
    }
}

TEST_F(DebugMenuTest, WrittenTextShowsUntilTheNextRefreshAndTextWinsOverTheDrawer) {
    Manager();
    auto page = std::make_shared<PelkoDebugMenu>("INFO");
    int drawn = 0;
    page->AddInfoAreaFunction([&](kiln::Rect, const kiln::GUIStyle&) { ++drawn; });
    // Passing true adds the "Refresh Info" button at the end of the page, and the test presses it
    // below.
    page->AddInfoTextFunction([] { return std::string("live"); }, true);
    ASSERT_EQ(page->_pButtons().back()->_pButtonText(), "Refresh Info");

    page->Show(0);
    EXPECT_EQ(page->_pDebugText(), "live");
    // Written text covers what is shown but leaves the function's last result alone, so the two
    // properties differ until the refresh.
    page->SetInfoText("fixed");
    EXPECT_EQ(page->_pDebugText(), "fixed");
    EXPECT_EQ(page->_pInfoText(), "live");
    page->_pButtons().back()->Press();
    EXPECT_EQ(page->_pDebugText(), "live");
    EXPECT_GT(page->_pTextContentRect().width, 1.0f);

    // A page with no text function has no info text at all, which is not the same as an empty one.
    EXPECT_FALSE(std::make_shared<PelkoDebugMenu>("EMPTY")->_pInfoText().has_value());
}

TEST_F(DebugMenuTest, CaptionsKeepTheTargetNameAndFunctionCaptionsRefresh) {
    Manager();
    auto target = std::make_shared<PelkoDebugMenu>("TARGET");
    auto page = std::make_shared<PelkoDebugMenu>("PARENT");
    auto opener = page->AddButton(target);
    int presses = 0;
    // The button gets a function for its caption. It is built by hand with its page as owner and
    // still has to be added to that page.
    auto counter = std::make_shared<PelkoDebugMenuButton>(
        *page, [&] { return "pressed " + std::to_string(presses); }, [&] { ++presses; });
    page->AddButton(counter);
    EXPECT_EQ(page->FindButtonByNavigateTo(target.get()), opener);

    page->Show(0);
    EXPECT_EQ(counter->_pButtonText(), "pressed 0");
    // Pressing runs the action before the caption is asked for again; the other way round it would
    // still read "pressed 0".
    counter->Press();
    EXPECT_EQ(counter->_pButtonText(), "pressed 1");
    // The refresh must not blank a caption that was taken from the target page's name.
    EXPECT_EQ(opener->_pButtonText(), "TARGET");
}

TEST_F(DebugMenuTest, NavigationPushesPagesAndBackPopsThem) {
    PelkoDebugMenuManager& manager = Manager();
    auto page = std::make_shared<PelkoDebugMenu>("P");
    auto other = std::make_shared<PelkoDebugMenu>("Q");
    manager.NavigateTo(page);
    manager.NavigateTo(other);
    manager.NavigateTo(page);  // pushed twice: shown with its first depth
    EXPECT_EQ(manager._pNavigationStack().size(), 3u);
    // The stack is P, Q, P. The depth is the index of a page's first entry, so P stays at 0
    // although it is also on top.
    EXPECT_EQ(page->_pDepth(), 0);
    EXPECT_EQ(other->_pDepth(), 1);

    // The back button removes just the top entry, so the earlier P stays on the stack and Q is
    // shown.
    page->_pButtons()[0]->Press();  // "..."
    EXPECT_EQ(manager._pNavigationStack().size(), 2u);
    EXPECT_TRUE(other->_pIsShowing());
    PelkoDebugMenuManager::NavigateBack();
    PelkoDebugMenuManager::NavigateBack();
    PelkoDebugMenuManager::NavigateBack();  // empty: nothing
    EXPECT_FALSE(manager._pIsMenuOpen());
    EXPECT_FALSE(page->_pIsShowing());
    // A page that is no longer shown has depth -1.
    EXPECT_EQ(page->_pDepth(), -1);
}

TEST(DebugMenuRegistryTest, RootPagesKeepOrderAndNamesMatchExactly) {
    kiln::test::World world;
    auto a = std::make_shared<PelkoDebugMenu>("SAME");
    auto b = std::make_shared<PelkoDebugMenu>("SAME");
    PelkoDebugMenuManager::RegisterRootDebugMenu(a);
    PelkoDebugMenuManager::RegisterRootDebugMenu(a);
    PelkoDebugMenuManager::RegisterRootDebugMenu(b);
    // Registering the same page twice counts once, yet two different pages may share a name, so
    // identity decides here and not the name.
    EXPECT_EQ(PelkoDebugMenuManager::_pRootMenus().size(), 2u);
    EXPECT_FALSE(PelkoDebugMenuManager::HasRootDebugMenu("same"));
    // Removal by name takes the first match and leaves the second page of that name in place.
    PelkoDebugMenuManager::UnregisterRootDebugMenu(std::string("SAME"));
    ASSERT_EQ(PelkoDebugMenuManager::_pRootMenus().size(), 1u);
    EXPECT_EQ(PelkoDebugMenuManager::_pRootMenus()[0], b);

    // Going back without a manager does not make one.
    PelkoDebugMenuManager::NavigateBack();
    EXPECT_FALSE(PelkoDebugMenuManager::_pExists());
}

TEST(DebugMenuManagerTest, SizesScaleWithTheScreen) {
    kiln::test::World world;
    // The resolution is set before the manager is made, so its styles are sized for this screen
    // from the start.
    kiln::Screen::SetResolution(1920, 1080);
    PelkoDebugMenuManager& manager = *PelkoDebugMenuManager::_pInstance();
    // The factor is 1080 / 768 = 1.40625, and fractions are cut off, not rounded: 20 gives 28.125
    // and so 28, and 14 gives 19.6875 and so 19.
    EXPECT_EQ(manager._titleTextStyle.fontSize, 28);    // 20 at 768 pixels
    EXPECT_EQ(manager._infoTextStyle.fontSize, 25);     // 18
    EXPECT_EQ(manager._buttonTextStyle.fontSize, 19);   // 14
    EXPECT_EQ(manager._debugMenuSkin.verticalScrollbar.fixedWidth, 28.0f);
    EXPECT_EQ(manager._debugMenuSkin.horizontalSlider.fixedHeight, 25.0f);

    // Each value is a fraction of the screen: x and width of 1920, y and height of 1080. For
    // example, 0.2 x 1080 = 216.
    const kiln::Rect area = manager.DecimaltoScreenRect({0.1f, 0.2f, 0.5f, 0.5f});
    EXPECT_NEAR(area.x, 192.0f, 1e-3f);
    EXPECT_NEAR(area.y, 216.0f, 1e-3f);
    EXPECT_NEAR(area.width, 960.0f, 1e-3f);
    EXPECT_NEAR(area.height, 540.0f, 1e-3f);
}

TEST(DebugMenuManagerTest, HoldingF12OpensTheMainPageAndDrawsIt) {
    kiln::test::World world;
    auto page = std::make_shared<PelkoDebugMenu>("ROOT PAGE");
    PelkoDebugMenuManager::RegisterRootDebugMenu(page);
    PelkoDebugMenuManager& manager = *PelkoDebugMenuManager::_pInstance();
    world.input().PressKey(kiln::KeyCode::F12);
    // Ten frames are too short a hold and sixty are enough, so the test pins the limit between the
    // two and not to an exact frame.
    world.Step(10);
    EXPECT_FALSE(manager._pIsMenuOpen());
    world.Step(50);
    ASSERT_TRUE(manager._pIsMenuOpen());
    // This refers to the stack's last entry, so it must not be used once the menu has closed.
    const PagePtr& main = manager._pNavigationStack().back();
    EXPECT_EQ(main->_pName(), "MAIN DEBUG MENU");
    // "...", the profiler switch, then the root pages: those registered before
    // the manager came first.
    ASSERT_GE(main->_pButtons().size(), 3u);
    EXPECT_EQ(main->_pButtons()[2]->_pButtonText(), "ROOT PAGE");

    // One more frame gives the open menu a complete drawing pass, whose texts are then searched
    // for the title.
    world.Step(1);
    bool titleDrawn = false;
    for (const auto& text : kiln::GUI::LastPassTexts()) titleDrawn |= text.text == "MAIN DEBUG MENU";
    EXPECT_TRUE(titleDrawn);

    world.Step(60);  // still the same hold: the menu stays open
    EXPECT_TRUE(manager._pIsMenuOpen());
    // The key has to be seen as released for a frame before a new hold counts; that second hold
    // then closes the menu.
    world.input().ReleaseKey(kiln::KeyCode::F12);
    world.Step(1);
    world.input().PressKey(kiln::KeyCode::F12);
    world.Step(60);
    EXPECT_FALSE(manager._pIsMenuOpen());
}

TEST(DebugMenuManagerTest, LaunchTestsTouchesAndTilt) {
    kiln::test::World world;
    PelkoDebugMenuManager& manager = *PelkoDebugMenuManager::_pInstance();
    for (int fingers : {2, 3, 4}) {
        SCOPED_TRACE(fingers);
        for (int f = 0; f < fingers; ++f) world.input().BeginTouch(f, {10.0f * f, 10.0f});
        world.Step(1);
        // Exactly three fingers count. Two are too few, and four must not pass as three and one
        // more.
        EXPECT_EQ(manager.IsMenuLaunchInputHeld_TouchScreen(), fingers == 3);
        world.input().ReleaseAll();
        // The released touches need these frames to disappear, or they would be counted with the
        // next round's fingers.
        world.Step(2);
    }
    // The source must offer a gyroscope and the game must enable it before the gravity values are
    // of use.
    world.input().SetGyroAvailable(true);
    kiln::Input::SetGyroEnabled(true);
    world.input().SetGyroGravity({0.0f, 0.0f, 0.866f});
    world.Step(2);
    EXPECT_FALSE(manager.IsMenuLaunchInputHeld_AppleTV());
    // The z part of gravity has to exceed the limit: 0.866 is not yet enough, while 0.9 is.
    world.input().SetGyroGravity({0.0f, 0.0f, 0.9f});
    world.Step(1);
    EXPECT_TRUE(manager.IsMenuLaunchInputHeld_AppleTV());
}

}  // namespace
