/*
 * Checks the debug page that a component registers for the drag option of the player's input.
 * Adding the component registers nothing yet; the page appears once the first frame has run. The
 * tests then find the page in the global registry, press its button and compare the button's text
 * with the static option behind it.
 */
#include "game/debug/ProjectDebugMenus.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "devtools/menu/PelkoDebugMenuButton.h"
#include "devtools/menu/PelkoDebugMenuManager.h"
#include "engine/core/GameObject.h"
#include "engine/test/World.h"
#include "game/input/PlayerInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The registry may hold other root pages too; only ours are looked at.
std::vector<PelkoDebugMenuManager::PagePtr> ControlsPages() {
    // Counting these pages also relies on earlier tests leaving no Controls page behind in the
    // registry.
    std::vector<PelkoDebugMenuManager::PagePtr> pages;
    for (const auto& page : PelkoDebugMenuManager::_pRootMenus())
        if (page->_pName() == "Controls") pages.push_back(page);
    return pages;
}

struct ProjectDebugMenusTest : ::testing::Test {
    // The option is static and outlives the world, so it is reset on both sides of each test to
    // keep a pressed button from affecting another.
    void SetUp() override { PlayerInput::_pDoDragAtLimits(false); }
    void TearDown() override { PlayerInput::_pDoDragAtLimits(false); }
    kiln::test::World world;
};

TEST_F(ProjectDebugMenusTest, ControlsPageShowsAndFlipsTheDragOption) {
    world.CreateObject("Debug").AddComponent<ProjectDebugMenus>();
    EXPECT_TRUE(ControlsPages().empty());  // before the first frame
    world.Step(1);
    const auto pages = ControlsPages();
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    ASSERT_EQ(page->_pButtons().size(), 2u);  // back button first
    const auto& button = page->_pButtons()[1];

    page->Show(0);
    EXPECT_EQ(button->_pButtonText(), "Drag D-Pad:\nFalse");
    button->Press();
    EXPECT_TRUE(PlayerInput::_pDoDragAtLimits());
    // The label changes with the press itself, without another Show.
    EXPECT_EQ(button->_pButtonText(), "Drag D-Pad:\nTrue");
    button->Press();
    EXPECT_FALSE(PlayerInput::_pDoDragAtLimits());
}

TEST_F(ProjectDebugMenusTest, EachStartRegistersAnotherPageOnTheSameOption) {
    world.CreateObject("Debug").AddComponent<ProjectDebugMenus>();
    world.CreateObject("Debug again").AddComponent<ProjectDebugMenus>();
    world.Step(1);
    const auto pages = ControlsPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0], pages[1]);
    pages[0]->_pButtons()[1]->Press();
    // The second page was not the one pressed, so it is shown first to bring its label in line
    // with the shared option.
    pages[1]->Show(0);
    EXPECT_EQ(pages[1]->_pButtons()[1]->_pButtonText(), "Drag D-Pad:\nTrue");
}

}  // namespace
