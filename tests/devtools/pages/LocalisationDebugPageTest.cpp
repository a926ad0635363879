/*
 * These tests load a small two-language table into the localisation facade and operate its debug
 * page through the buttons. They cover single registration, the two display switches, and the
 * language sub-page that forces a language or hands the choice back to the system. Button presses
 * change the facade's state and the saved preference, while the page's own text catches up when it
 * is shown or refreshed. The manager and the table must both be in place before the page is added,
 * which the fixture sees to.
 */
#include "devtools/pages/LocalisationDebugPage.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/test/World.h"

#include "devtools/menu/PelkoDebugMenuManager.h"
#include "services/localisation/LocalisationFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The "EN|FR" list is split at the bar and supplies the language buttons in this order, after
// "..." and "System".
constexpr const char* kTable = R"({"localisation": {
    "Languages": {"list": "EN|FR"},
    "Menu": {"Play": {"EN": "Play", "FR": "Jouer"}}}})";

// A missing page is a valid answer here and is returned as null without a failure, since the first
// test checks for exactly that before the page is added.
std::shared_ptr<PelkoDebugMenu> Page() {
    for (const auto& page : PelkoDebugMenuManager::_pRootMenus())
        if (page->_pName() == "LOCALISATION FACADE") return page;
    return nullptr;
}

std::vector<std::string> Captions(const PelkoDebugMenu& page) {
    std::vector<std::string> captions;
    for (const auto& button : page._pButtons()) captions.push_back(button->_pButtonText());
    return captions;
}

struct LocalisationDebugPageTest : ::testing::Test {
    LocalisationDebugPageTest() {
        PelkoDebugMenuManager::_pInstance();
        LocalisationFacade::LoadFromText(kTable);
    }
    kiln::test::World world;
};

TEST_F(LocalisationDebugPageTest, RegistersOnceWithFlagSwitchesLanguagesAndText) {
    LocalisationDebugPage::RefreshDebugMenu();  // not added yet: nothing
    EXPECT_EQ(Page(), nullptr);
    LocalisationDebugPage::AddDebugMenu();
    LocalisationDebugPage::AddDebugMenu();
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a second AddDebugMenu that registered
    // another page would give 2.
    for (const auto& page : PelkoDebugMenuManager::_pRootMenus()) count += page->_pName() == "LOCALISATION FACADE";
    EXPECT_EQ(count, 1);

    auto page = Page();
    ASSERT_TRUE(page);
    page->Show(0);
    EXPECT_EQ(Captions(*page), (std::vector<std::string>{"...", "SHOW LOCALISATION NODES", "OVERRIDE TEXT COLOUR", "LANGUAGES",
                                                         "Refresh Info"}));
    EXPECT_EQ(page->_pDebugText(), "Lang: " + LocalisationFacade::Instance().language());

    // Pairs a button's position with the flag it flips. The caption names what the next press will
    // do, so offText is shown while the flag is false and onText while it is true.
    struct Switch {
        int index;
        bool* flag;
        const char* offText;
        const char* onText;
    };
    const Switch switches[] = {{1, &LocalisationFacade::SHOW_LOCALISATION_NODES.Get(), "SHOW LOCALISATION NODES", "SHOW LOCALISED TEXT"},
                               {2, &LocalisationFacade::DO_OVERRIDE_TEXT_COLOUR.Get(), "OVERRIDE TEXT COLOUR", "NORMAL TEXT COLOUR"}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.offText);
        // Found by index because the caption changes with every press. The same button object is
        // pressed twice and must update its own caption in place.
        const auto& button = page->_pButtons()[static_cast<std::size_t>(s.index)];
        button->Press();
        EXPECT_TRUE(*s.flag);
        EXPECT_EQ(button->_pButtonText(), s.onText);
        button->Press();
        EXPECT_FALSE(*s.flag);
        EXPECT_EQ(button->_pButtonText(), s.offText);
    }
}

TEST_F(LocalisationDebugPageTest, LanguageButtonsForceAndSystemClears) {
    LocalisationDebugPage::AddDebugMenu();
    // Position 3 on the main page is "LANGUAGES", a button that carries its target page, so the
    // sub-page can be reached without navigating to it.
    auto languages = Page()->_pButtons()[3]->_pNavigateTo();
    ASSERT_TRUE(languages);
    EXPECT_EQ(Captions(*languages), (std::vector<std::string>{"...", "System", "EN", "FR"}));

    // On the sub-page, 0 is "...", 1 is "System", 2 is "EN" and 3 is "FR".
    languages->_pButtons()[3]->Press();
    EXPECT_EQ(LocalisationFacade::Instance().language(), "FR");
    EXPECT_EQ(kiln::PlayerPrefs::GetString(std::string(LocalisationFacade::SAVE_KEY_FORCE_LANGUAGE)), "FR");
    // This pointer keeps the old page alive until the end, so the later inequality compares two
    // live objects and cannot be upset by a reused address.
    auto page = Page();
    page->_pButtons().back()->Press();  // "Refresh Info"
    EXPECT_EQ(page->_pDebugText(), "Lang: FR");

    languages->_pButtons()[1]->Press();
    // Choosing "System" removes the saved key altogether; storing an empty string would still
    // leave HasKey true.
    EXPECT_FALSE(kiln::PlayerPrefs::HasKey(std::string(LocalisationFacade::SAVE_KEY_FORCE_LANGUAGE)));

    LocalisationDebugPage::RefreshDebugMenu();
    EXPECT_NE(Page(), page);  // a fresh page in the old one's place
    EXPECT_EQ(Page()->_pName(), "LOCALISATION FACADE");
}

}  // namespace
