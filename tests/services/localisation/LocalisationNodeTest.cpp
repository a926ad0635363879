/*
 * Parses small JSON tables with LoadFromText and looks texts up by path, first through the facade
 * and then through nodes copied out of it. The facade's language and the static decoration
 * settings decide what a lookup returns, so they are set before the lookups that depend on them.
 * No test puts the decoration switches back, so a test that expects plain text relies on starting
 * from the defaults.
 */
#include "engine/platform/SystemLanguage.h"
#include "engine/test/World.h"

#include "services/localisation/LocalisationFacade.h"
#include "services/localisation/LocalisationNode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kiln::LogType;
using kiln::SystemLanguage;

// The members of Menu differ in what they lack: Quit has no French, Nothing has no language,
// German has one that the list does not name, and NoFrench holds null. Adding a member to Menu
// changes the child count checked in NodesCopyTheirSubtree.
constexpr const char* kTable = R"({"localisation": {
    "Languages": {"list": "EN|FR"},
    "Menu": {
        "Play": {"EN": "Play", "FR": "Jouer"},
        "Quit": {"EN": "Quit"},
        "Blank": {"EN": "", "FR": ""},
        "Nothing": {},
        "German": {"DE": "Spielen"},
        "NoFrench": {"EN": "Fallback", "FR": null}
    }
}})";

struct LookupCase {
    const char* path;
    // nullopt means that the path leads to no node; INVALID means that a node is there but gives
    // no text.
    std::optional<std::string> expected;
};

void ExpectLookups(const LocalisationNode& node, std::initializer_list<LookupCase> cases) {
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(node.GetString(c.path), c.expected);
    }
}

class LocalisationNodeTest : public ::testing::Test {
protected:
    kiln::test::World world;
    kiln::test::LogCapture log;
};

TEST_F(LocalisationNodeTest, LooksUpTheLanguageThenTheDefaultThenInvalid) {
    // The fallback rows need French as the language: in English, Menu/Quit would match directly
    // and prove nothing.
    kiln::SetSystemLanguage(SystemLanguage::French);
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    ASSERT_EQ(facade.language(), "FR");
    ExpectLookups(facade, {
                              {"Menu/Play", "Jouer"},
                              {"Menu.Play", "Jouer"},         // dots read as slashes
                              {"Menu/Quit", "Quit"},          // no French: the default language
                              {"Menu/NoFrench", "Fallback"},  // a null member counts as missing
                              {"Menu/Blank", ""},             // an empty text is a text; callers show the key
                              {"Menu/Nothing", "INVALID"},
                              {"Menu/German", "INVALID"},
                              {"Menu/Play/FR", "INVALID"},  // a text holds no languages
                              {"Menu", "INVALID"},
                              {"", std::nullopt},
                              {"Menu/Missing", std::nullopt},
                              {"Missing/Play", std::nullopt},
                              {"Menu/", std::nullopt},
                              {"/Menu/Play", std::nullopt},
                          });
    // An explicit language replaces the facade's own, so DE is found although the list names just
    // EN and FR.
    EXPECT_EQ(facade.GetString("Menu/German", "DE"), "Spielen");
    EXPECT_EQ(facade.GetString("Menu/Play", "EN"), "Play");
}

TEST_F(LocalisationNodeTest, DebugDecorationsApplyToTextsOnly) {
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    LocalisationFacade::DO_DOUBLE_TEXT = true;
    LocalisationFacade::DO_OVERRIDE_TEXT_COLOUR = true;
    // The text is doubled first and then wrapped in the colour, so one pair of tags encloses both
    // words.
    ExpectLookups(facade, {{"Menu/Play", "[C90020]Play Play[-]"}, {"Menu/Nothing", "INVALID"}, {"Menu/Missing", std::nullopt}});

    LocalisationFacade::DO_DOUBLE_TEXT = false;
    LocalisationFacade::OVERRIDE_COLOUR = "00FF00";
    LocalisationFacade::OVERRIDE_TEMPLATE = "<{0}|{1}|{2}>";  // an unknown placeholder stays as written
    EXPECT_EQ(facade.GetString("Menu/Play"), "<00FF00|Play|{2}>");
    // {0} takes the colour and {1} the text. Filling {0} after the text had been inserted would
    // turn the text's own {0} into 00FF00.
    LocalisationFacade::OVERRIDE_TEMPLATE = "[{0}]{1}[-]";
    EXPECT_EQ(LocalisationFacade::LoadFromText(R"({"localisation": {"Languages": {"list": "EN"}, "T": {"EN": "{0}{1}"}}})")
                  .GetString("T"),
              "[00FF00]{0}{1}[-]");  // braces inside the text are not filled
}

TEST_F(LocalisationNodeTest, NodesCopyTheirSubtree) {
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    EXPECT_EQ(facade._numChildren(), 2);
    std::optional<LocalisationNode> menu = facade.GetNode("Menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->_numChildren(), 6);
    EXPECT_EQ(menu->GetString("Play"), "Play");
    EXPECT_FALSE(facade.GetNode("Menu/Missing"));

    // Loading again changes what the earlier facade reference sees, while menu keeps the data it
    // was given.
    LocalisationFacade::LoadFromText(R"({"localisation": {"Languages": {"list": "EN"}}})");
    EXPECT_EQ(menu->GetString("Quit"), "Quit");  // the copy outlives the table it came from
    EXPECT_EQ(facade.GetString("Menu/Quit"), std::nullopt);

    const LocalisationNode empty;
    EXPECT_EQ(empty._numChildren(), 0);
    EXPECT_FALSE(empty.GetNode("Menu"));
    EXPECT_EQ(log.Count(LogType::Log, "The localisation node at [Menu] has no localisation data"), 1);
    EXPECT_EQ(empty.GetString("Menu/Play"), std::nullopt);
    // A text has no children, while an array counts its elements.
    EXPECT_EQ(LocalisationNode(kiln::Json("text"))._numChildren(), 0);
    EXPECT_EQ(LocalisationNode(kiln::Json::array({1, 2, 3}))._numChildren(), 3);
}

}  // namespace
