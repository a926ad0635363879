/*
 * Tests what a screen label shows when the localisation table has its key, lacks it, or changes
 * language. The first test builds the front end on a two-language table with one entry, so the
 * other labels fall back to their template text. The second reads a list of keys through
 * ScreenText from the shipped table, once per language. Both count the "[ScreenText]" warnings,
 * which is how a missing key makes itself known.
 */
#include "game/ui/LocalisedLabel.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

#include "game/ui/ScreenText.h"
#include "services/localisation/LocalisationFacade.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/screens/ScreensRig.h"

namespace {

using screens_test::ScreensRig;

// A table that knows the play button only: every other text of the front end
// falls back to the template's English, with one warning per key.
constexpr const char* kThinTable = R"({"localisation": {
    "Languages": {"list": "EN|FR"},
    "SCREENFRONTEND": {"PLAY": {"EN": "Go!", "FR": "Jouer"}}}})";

TEST(LocalisedLabelTest, MissingKeysShowTheTemplatesTextAndWarnOnce) {
    ScreensRig rig({"ScreenFrontEnd"}, 1280, 720, [] {
        // Without this flag the first show would leave for a stage instead of staying on the menu.
        kiln::PlayerPrefs::SetInt("HasPlayedBefore", 1);
        LocalisationFacade::LoadFromText(kThinTable);
    });
    // The capture starts after the rig is built, so the warnings raised while the screen was made
    // are not in it. That is why the count below is 0 and not one per missing key.
    kiln::test::LogCapture log;
    rig.Show("ScreenFrontEnd");
    auto label = [&](const std::string& path) {
        return rig.Find("ScreenFrontEnd", "SafeArea/" + path + "/Label")->GetComponent<kiln::Text>()->text();
    };
    EXPECT_EQ(label("Main/BtnPlay"), "Go!");
    EXPECT_EQ(label("Main/BtnCloset"), "Closet");
    EXPECT_EQ(label("Main/BtnLuckyDip"), "Lucky Dip");
    rig.Show("ScreenFrontEnd");   // shown again: the missing keys were reported when the screen was made
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ScreenText]"), 0);
    EXPECT_EQ(ScreenText::Get("SCREENFRONTEND/NOWHERE", "Fallback"), "Fallback");
    EXPECT_EQ(ScreenText::Get("SCREENFRONTEND/NOWHERE", "Fallback"), "Fallback");
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ScreenText] the localisation table has no text for \"SCREENFRONTEND/NOWHERE\""), 1);

    LocalisationFacade::Instance().SetLanguage("FR");
    // Labels pick up the new language within one frame; a key the table lacks keeps its template
    // text in French too.
    rig.world.Step(1);
    EXPECT_EQ(label("Main/BtnPlay"), "Jouer");
    EXPECT_EQ(label("Main/BtnCloset"), "Closet");
    log.Count(kiln::LogType::Warning);
}

TEST(LocalisedLabelTest, TheShippedTableHasEveryScreenTextInEnglishAndFrench) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    for (const char* language : {"EN", "FR"}) {
        SCOPED_TRACE(language);
        LocalisationFacade::Instance().SetLanguage(language);
        // The fallback is a text no real entry would hold, so getting it back means the key is
        // missing.
        for (const char* key : {"SCREENFRONTEND/PLAY", "SCREENFRONTEND/CLOSET", "SCREENFRONTEND/LUCKY_DIP", "SCREENFRONTEND/HATS",
                                "SCREENFRONTEND/SKINS", "SCREENTOURNAMENTSELECT/TITLE", "SCREENOVERLAYLUCKYDIP/WATCH",
                                "SCREENOVERLAYLUCKYDIP/COLLECT", "SCREENRESULTS/YOU_WIN", "SCREENRESULTS/YOU_QUALIFIED",
                                "SCREENRESULTS/CONTINUE", "SCREENRESULTS/BONUS_MULTIPLIER", "SCREENELIMINATION/STILL_IN"})
            EXPECT_NE(ScreenText::Get(key, "(missing)"), "(missing)") << key;
    }
    // The loop leaves the language at French, so this reads the French entry. "+{0}%!" with "500"
    // gives "+500%!", which puts the number at index 1. A missing key would pass here through the
    // fallback, but it would raise a warning and fail the next check.
    EXPECT_EQ(ScreenText::Format(ScreenText::Get("SCREENRESULTS/BONUS_PERCENT", "+{0}%!"), {"500"}).find("500"), 1u);
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[ScreenText]"), 0);
    log.CountAny("LocalisationFacade");
}

}  // namespace
