/*
 * Checks that the localising component writes the translation for its key into the text widget
 * beside it and follows language changes, table reloads and manual refreshes. The fixture loads a
 * small table and selects English before each test. Labels are built while their object is
 * inactive, because the component looks up its key when it wakes. The localisation facade is
 * shared by the whole program, so each test starts from the fixture's load rather than from what
 * an earlier test left.
 */
#include "presentation/widgets/PelkoNGUILocalize.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Text.h"

#include "services/localisation/LocalisationFacade.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// PLAY has both languages, EMPTY has an entry with no text, and QUIT is missing, so the three keys
// cover the normal case and both fallbacks to the key.
constexpr const char* kTable = R"({"localisation": {
    "Languages": {"list": "EN|FR"},
    "MENU": {"PLAY": {"EN": "Play", "FR": "Jouer"}, "EMPTY": {"EN": ""}}}})";

constexpr const char* kTableWithQuit = R"({"localisation": {
    "Languages": {"list": "EN|FR"},
    "MENU": {"PLAY": {"EN": "Play", "FR": "Jouer"}, "QUIT": {"EN": "Quit", "FR": "Quitter"}}}})";

class PelkoNGUILocalizeTest : public ::testing::Test {
protected:
    PelkoNGUILocalizeTest() {
        LocalisationFacade::LoadFromText(kTable).SetLanguage("EN");
    }

    // A label with a legacy text widget; the key is set before the component wakes.
    kiln::Text& Label(const std::string& key, const std::string& shown = "placeholder") {
        kiln::GameObject& object = world.CreateObject("Label");
        // Keeps the component asleep until its key is set; on an active object it would wake with
        // an empty key.
        object.SetActive(false);
        kiln::Text* text = object.AddComponent<kiln::Text>();
        // The default text is neither a key nor a translation, so a label that was never written
        // shows up in the expectations.
        text->SetText(shown);
        object.AddComponent<PelkoNGUILocalize>()->key = key;
        object.SetActive(true);
        return *text;
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
};

TEST_F(PelkoNGUILocalizeTest, ShowsTheTextOrTheKeyAndFollowsRefreshes) {
    kiln::Ref<kiln::Text> play = &Label("MENU/PLAY");
    kiln::Ref<kiln::Text> quit = &Label("MENU/QUIT");
    kiln::Ref<kiln::Text> empty = &Label("MENU/EMPTY");
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(quit->text(), "MENU/QUIT") << "no entry: the key";
    EXPECT_EQ(empty->text(), "MENU/EMPTY") << "an empty text: the key";

    // The label changes without a frame being stepped, so the refresh runs within the call.
    LocalisationFacade::Instance().SetLanguage("FR");
    EXPECT_EQ(play->text(), "Jouer");

    // The table gains the entry and the language goes back to the device's (English).
    LocalisationFacade::LoadFromText(kTableWithQuit);
    // The label that showed its key picks up the new entry from the reload alone.
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_EQ(play->text(), "Play");
}

TEST_F(PelkoNGUILocalizeTest, AnUnchangedTextIsNotWrittenAgain) {
    kiln::Ref<kiln::Text> play = &Label("MENU/PLAY");
    const auto written = play->dirtyCount();
    // Two separate ways to ask for the text again, the refresh event and a direct call. Both find
    // "Play" already shown, so the widget is not marked dirty a second time.
    LocalisationFacade::_pOnTextRefresh().Invoke();
    play->GetComponent<PelkoNGUILocalize>()->AssignTextFromKey();
    EXPECT_EQ(play->dirtyCount(), written);

    LocalisationFacade::Instance().SetLanguage("FR");
    // A real change must still raise the count, otherwise the check above would pass for a
    // component that never writes.
    EXPECT_GT(play->dirtyCount(), written);
}

TEST_F(PelkoNGUILocalizeTest, ListensOnlyWhileEnabled) {
    kiln::Ref<kiln::Text> play = &Label("MENU/PLAY");
    kiln::Ref<PelkoNGUILocalize> localize = play->GetComponent<PelkoNGUILocalize>();
    localize->SetEnabled(false);
    LocalisationFacade::Instance().SetLanguage("FR");
    EXPECT_EQ(play->text(), "Play");
    // Enabling reads the key again, which catches up with the language change missed while the
    // component was off.
    localize->SetEnabled(true);
    EXPECT_EQ(play->text(), "Jouer");

    // Destroying the object has to end its listening as well; the language change that follows
    // would otherwise call into a component that is gone.
    kiln::DestroyImmediate(&play->gameObject());
    LocalisationFacade::Instance().SetLanguage("EN");   // nobody left to refresh
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0);
}

TEST_F(PelkoNGUILocalizeTest, FillsARichTextWhenThereIsNoLegacyText) {
    kiln::GameObject& object = world.CreateObject("Title");
    object.SetActive(false);
    kiln::Ref<kiln::SdfText> title = object.AddComponent<kiln::SdfText>();
    // The rich text is added first and no legacy text exists, so the component finds the rich one
    // and leaves its legacy reference null.
    PelkoNGUILocalize* localize = object.AddComponent<PelkoNGUILocalize>();
    localize->key = "MENU/PLAY";
    object.SetActive(true);
    EXPECT_EQ(title->text(), "Play");
    EXPECT_EQ(localize->_pText(), nullptr);
    EXPECT_TRUE(localize->_pSdfText() == title.Get());
    EXPECT_EQ(localize->_pUIText(), "Play");
}

TEST_F(PelkoNGUILocalizeTest, EmptyKeyLeavesTheTextAndNoWidgetWarnsOnce) {
    // With no key there is nothing to look up, so the text set by hand stays instead of being
    // replaced with an empty string.
    kiln::Ref<kiln::Text> unkeyed = &Label("", "static");
    EXPECT_EQ(unkeyed->text(), "static");

    kiln::GameObject& bare = world.CreateObject("Bare");
    bare.SetActive(false);
    bare.AddComponent<PelkoNGUILocalize>()->key = "MENU/PLAY";
    bare.SetActive(true);
    // Waking and this language change both try to assign a text, yet the warning is logged once.
    LocalisationFacade::Instance().SetLanguage("FR");
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "[PelkoNGUILocalize] AssignTextFromKey: No text widget"), 1);
}

}  // namespace
