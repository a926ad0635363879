/*
 * Checks how the localisation facade chooses a language, finds texts, merges patches and tells
 * listeners about changes. Most tests feed it a small table through LoadFromText, which loads into
 * the world's one facade, so a reference taken earlier stays valid across loads. The device
 * language and any forced language must be set before loading, because the choice is made then.
 * Lookups have three outcomes: a text, "INVALID" for an entry without a usable text, and no value
 * for a key that leads nowhere. Captured logs and a refresh counter show what happened along the
 * way.
 */
#include "engine/platform/SystemLanguage.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/json/JsonExtensions.h"
#include "foundation/singletons/Facades.h"
#include "services/localisation/LocalisationFacade.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/foundation/MutateText.h"

namespace {

using kiln::LogType;
using kiln::SystemLanguage;

// Quit has no French text, which lets tests tell a fallback to English from a real translation.
// Lookup keys join the group names with a slash, as in "Menu/Play".
constexpr const char* kTable = R"({"localisation": {
    "Languages": {"list": "EN|FR"},
    "Menu": {"Play": {"EN": "Play", "FR": "Jouer"}, "Quit": {"EN": "Quit"}}
}})";

// Gives each test a new world, so forced languages, patches and defaults from one test do not
// reach the next.
class LocalisationFacadeTest : public ::testing::Test {
protected:
    // Counts refreshes from here on.
    void CountRefreshes() {
        // A test calls this after its own loading when the refresh raised by that load should not
        // count.
        _subscription = LocalisationFacade::_pOnTextRefresh().Subscribe([this] { ++refreshes; });
    }

    // Members are destroyed in reverse order, so the subscription and the log go before the world
    // they were made in.
    kiln::test::World world;
    kiln::test::LogCapture log;
    int refreshes = 0;

private:
    kiln::Subscription _subscription;
};

TEST(LocalisationFacadeWorldTest, InstanceReadsTheShippedTableOncePerWorld) {
    kiln::InstanceID firstId = 0;
    {
        kiln::test::World world;
        kiln::test::LogCapture log;
        // Has to come before the first Instance(), which creates the facade and settles its
        // language.
        kiln::SetSystemLanguage(SystemLanguage::French);
        LocalisationFacade& facade = LocalisationFacade::Instance();
        EXPECT_EQ(&LocalisationFacade::Instance(), &facade);
        EXPECT_TRUE(Facades<LocalisationFacade>::Instance().IsSame(&facade));
        EXPECT_EQ(facade.language(), "FR");
        EXPECT_EQ(facade.availableLanguages(), (std::vector<std::string>{"EN", "FR"}));
        for (const char* key : {"COMMON/OK", "COMMON/BACK", "COMMON/LOADING", "FRONTEND/PLAY", "TEST/HELLO"}) {
            SCOPED_TRACE(key);
            const std::optional<std::string> text = facade.GetString(key);
            ASSERT_TRUE(text);
            EXPECT_FALSE(text->empty());
            EXPECT_NE(*text, "INVALID");
        }
        EXPECT_EQ(facade.GetString("TEST/HELLO"), "Bonjour");
        // The device is French here, so this text can only come from the fallback to English.
        EXPECT_EQ(facade.GetString("TEST/ENGLISH_ONLY"), "Only in English");
        // The id is kept instead of the address, since a later facade could be placed at the same
        // address.
        firstId = facade.GetInstanceID();
        // This switch and the listener below are left behind on purpose, to show that the next
        // world starts without them.
        LocalisationFacade::DO_DOUBLE_TEXT = true;
        LocalisationFacade::_pOnTextRefresh().Add([] { ADD_FAILURE() << "a listener of an earlier world was called"; });
    }
    kiln::test::World world;  // a fresh world: a fresh facade, fresh switches, no listeners
    kiln::test::LogCapture log;
    // Must be asked before Instance() is called again, as that call would create the facade.
    EXPECT_FALSE(Facades<LocalisationFacade>::Instance().IsSet());
    EXPECT_FALSE(LocalisationFacade::DO_DOUBLE_TEXT);
    EXPECT_TRUE(LocalisationFacade::_pOnTextRefresh().IsEmpty());
    LocalisationFacade& again = LocalisationFacade::Instance();
    EXPECT_NE(again.GetInstanceID(), firstId);
    EXPECT_EQ(again.language(), "EN");  // test worlds pin the device to English
    EXPECT_EQ(again.GetString("TEST/HELLO"), "Hello");
}

// English has no mapping of its own: like Hindi it draws a warning and ends at the default
// language, which happens to be EN.
TEST(LocalisationFacadeWorldTest, DeviceLanguagePicksTheCode) {
    const struct {
        SystemLanguage device;
        const char* code;
        const char* warning;  // nullptr: none
    } cases[] = {
        {SystemLanguage::French, "FR", nullptr},
        {SystemLanguage::ChineseTraditional, "ZH", nullptr},
        {SystemLanguage::SerboCroatian, "HR", nullptr},
        {SystemLanguage::Ukrainian, "UA", nullptr},
        {SystemLanguage::Norwegian, "NB", nullptr},
        {SystemLanguage::English, "EN", "Unexpected system language: English"},
        {SystemLanguage::Hindi, "EN", "Unexpected system language: Hindi"},
        {SystemLanguage::Unknown, "EN", "Unknown system language"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kiln::ToString(c.device));
        kiln::test::World world;
        kiln::test::LogCapture caseLog;
        kiln::SetSystemLanguage(c.device);
        // Most of these codes are not in the table's list. A device language is accepted without
        // that check, unlike one given to the validating setter.
        EXPECT_EQ(LocalisationFacade::LoadFromText(kTable).language(), c.code);
        // An unknown language logs two warnings that mention GetLanguageCode, another unmapped
        // language logs one and a mapped language none. The specific wording is then expected
        // exactly once.
        const int expectedWarnings = !c.warning ? 0 : c.device == SystemLanguage::Unknown ? 2 : 1;
        EXPECT_EQ(caseLog.Count(LogType::Warning, "GetLanguageCode"), expectedWarnings);
        if (c.warning) {
            EXPECT_EQ(caseLog.Count(LogType::Warning, c.warning), 1);
        }
    }
}

// The choice of language and the fallback are separate steps: DE stays the current language, and
// each lookup that finds no German text takes the default language's text instead.
TEST_F(LocalisationFacadeTest, ALanguageWithoutTextsFallsBackTextByText) {
    kiln::SetSystemLanguage(SystemLanguage::German);
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    EXPECT_EQ(facade.language(), "DE");  // accepted although not listed
    EXPECT_EQ(facade.GetString("Menu/Play"), "Play");
    EXPECT_EQ(facade.GetString("Menu/Quit"), "Quit");
}

// The region can outweigh the language: es_AR and lad_AR both give AR, while es_MX gives ES. Case
// and hyphens do not matter, so zh-hans_CN gives ZHHANS. Strings with no usable first part, such
// as "_fr", give the default language, and an empty string gives no code at all.
TEST_F(LocalisationFacadeTest, LanguageStringsMapToCodes) {
    const struct {
        const char* text;
        std::optional<std::string> code;
    } cases[] = {
        {"fr_CA", "FR"},      {"FRE", "FR"},    {"es_AR", "AR"},   {"es_MX", "ES"},
        {"spa", "ES"},        {"lad_AR", "AR"}, {"es_ar_x", "AR"}, {"zh-hans_CN", "ZHHANS"},
        {"ZHHANT", "ZHHANT"}, {"zhsi", "ZH"},   {"jp", "JA"},      {"dut_NL", "NL"},
        {"ptbr", "PTBR"},     {"nds", "DE"},    {"no_NO", "NB"},   {"EN", "EN"},
        {"en_GB", "EN"},      {"x", "EN"},      {"_fr", "EN"},     {"", std::nullopt},
    };
    // Loaded first because the default language, which answers for unrecognised strings, is
    // settled by loading a table.
    LocalisationFacade::LoadFromText(kTable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalisationFacade::GetLanguageCode(std::string_view(c.text)), c.code);
    }
    EXPECT_GE(log.Count(LogType::Log, "Language code received [fr_CA]"), 1);
    // A minimum and not an exact count, since both fr_CA and FRE return FR.
    EXPECT_GE(log.Count(LogType::Log, "Language code returned [FR]"), 1);
}

TEST_F(LocalisationFacadeTest, ForcedLanguageWinsAndForceLanguageStoresIt) {
    kiln::SetSystemLanguage(SystemLanguage::German);
    // Stored before loading, so the facade finds it when it initialises and prefers it to the
    // German device.
    kiln::PlayerPrefs::SetString("LFFL", "fr_CA");
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    EXPECT_EQ(facade.language(), "FR");
    EXPECT_EQ(facade.GetString("Menu/Play"), "Jouer");
    EXPECT_EQ(LocalisationFacade::GetLanguageCode(std::string_view("de")), "FR");  // the forced code replaces the argument
    CountRefreshes();

    facade.ForceLanguage("es_AR");
    // The preference keeps the string as given; it is mapped to a code each time the language is
    // chosen, here to AR.
    EXPECT_EQ(kiln::PlayerPrefs::GetString("LFFL"), "es_AR");
    EXPECT_EQ(facade.language(), "AR");
    EXPECT_EQ(refreshes, 1);
    facade.ForceLanguage("EN");
    EXPECT_EQ(facade.language(), "EN");  // "EN" is no first part of its own: the default language

    // Clears the forcing by deleting the key, after which the choice falls to the device again.
    facade.ForceLanguage("");
    EXPECT_FALSE(kiln::PlayerPrefs::HasKey("LFFL"));
    EXPECT_EQ(facade.language(), "DE");  // the device again
    EXPECT_EQ(facade.GetString("Menu/Play"), "Play");
    // One refresh for each change of language: FR to AR, AR to EN and EN to DE.
    EXPECT_EQ(refreshes, 3);
}

// Candidates are tried in a fixed order, not in the order of the table's list: "FR|EN_UK|EN" gives
// EN although EN_UK is listed earlier. If none is listed, EN is used with a warning.
TEST(LocalisationFacadeWorldTest, DefaultLanguageIsTheFirstListedCandidate) {
    const struct {
        const char* name;
        const char* table;
        const char* defaultLanguage;
        bool warns;
    } cases[] = {
        {"EN listed", R"({"localisation": {"Languages": {"list": "FR|EN_UK|EN"}}})", "EN", false},
        {"EN_UK only", R"({"localisation": {"Languages": {"list": "FR|EN_UK"}, "T": {"EN_UK": "Colour"}}})", "EN_UK", false},
        {"no candidate", R"({"localisation": {"Languages": {"list": "FR|DE"}}})", "EN", true},
        {"no list", R"({"localisation": {"T": {"EN": "x"}}})", "EN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own world, because a default that has been found is kept for later
        // loads.
        kiln::test::World world;
        kiln::test::LogCapture caseLog;
        LocalisationFacade& facade = LocalisationFacade::LoadFromText(c.table);
        EXPECT_EQ(LocalisationFacade::_pDefaultLanguage(), c.defaultLanguage);
        EXPECT_EQ(caseLog.Count(LogType::Warning, "Failed to set a valid default language"), c.warns ? 1 : 0);
        // The device is English, which has no mapping, so the current language equals the default.
        EXPECT_EQ(facade.language(), c.defaultLanguage);
    }
    // The default found first stays when the facade re-initialises.
    kiln::test::World world;
    kiln::test::LogCapture log;
    LocalisationFacade::LoadFromText(R"({"localisation": {"Languages": {"list": "EN_UK"}, "T": {"EN_UK": "Colour"}}})");
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    EXPECT_EQ(LocalisationFacade::_pDefaultLanguage(), "EN_UK");
    // Quit has only an EN text, and with EN_UK as both current and default language nothing looks
    // at EN. The entry exists, so the answer is "INVALID" and not an empty result.
    EXPECT_EQ(facade.GetString("Menu/Quit"), "INVALID");
}

TEST_F(LocalisationFacadeTest, ValidatingSetterAcceptsOnlyListedCodes) {
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    CountRefreshes();
    facade.language("FR");
    EXPECT_EQ(facade.language(), "FR");
    // Setting the current code again, or a code that is refused, raises nothing, so the count
    // below stays at 1.
    facade.language("FR");
    facade.language("DE");
    EXPECT_EQ(facade.language(), "FR");
    EXPECT_EQ(log.Count(LogType::Log, "Cannot set language to 'DE' because it is not in available list of languages"), 1);
    EXPECT_EQ(refreshes, 1);

    facade.SetLanguage("DE");  // the test hook takes any code
    EXPECT_EQ(facade.language(), "DE");
    EXPECT_EQ(refreshes, 2);

    LocalisationFacade::LoadFromText(R"({"localisation": {"T": {"EN": "x"}}})");
    // Without a list there is no value at all, and the setter then refuses even EN, the language
    // in use.
    EXPECT_FALSE(facade.availableLanguages());
    facade.language("EN");
    EXPECT_EQ(log.Count(LogType::Log, "Cannot set language to 'EN'"), 1);
}

// Between BeginPatches and EndPatches the patches are only collected: lookups keep giving the old
// texts and no refresh is raised. EndPatches merges them in the order received and raises one
// refresh for the whole batch.
TEST_F(LocalisationFacadeTest, PatchesMergeWhenTheLastJobEndsAndSurviveReinitialisation) {
    kiln::SetSystemLanguage(SystemLanguage::French);
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    CountRefreshes();

    const kiln::Json first =
        kiln::Json::parse(R"({"localisation": {"Menu": {"Quit": {"FR": "Quitter"}, "New": {"EN": "New"}}}})");
    const kiln::Json second =
        kiln::Json::parse(R"({"localisation": {"Languages": {"list": "EN|FR|DE"}, "Menu": {"Play": "flat"}}})");
    facade.BeginPatches();
    facade.ApplyPatch(&first);
    facade.ApplyPatch(&second);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(facade.GetString("Menu/Quit"), "Quit");
    facade.EndPatches();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(facade.GetString("Menu/Quit"), "Quitter");  // objects merge member by member
    EXPECT_EQ(facade.GetString("Menu/New"), "New");
    EXPECT_EQ(facade.GetString("Menu/Play"), "INVALID");  // any other member replaces the table's
    EXPECT_EQ(facade.availableLanguages(), (std::vector<std::string>{"EN", "FR", "DE"}));

    // Play is the text "flat" by now, not an object, so this object replaces it and does not bring
    // back the English text. Only the FR member exists afterwards.
    const kiln::Json lone = kiln::Json::parse(R"({"localisation": {"Menu": {"Play": {"FR": "Jouer !"}}}})");
    facade.ApplyPatch(&lone);  // alone: applied at once
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(facade.GetString("Menu/Play"), "Jouer !");

    // Re-initialises the facade. The merged patches must be carried over, or Quit would fall back
    // to its English text.
    facade.ForceLanguage("");
    EXPECT_EQ(facade.GetString("Menu/Quit"), "Quitter");
    EXPECT_EQ(facade.GetString("Menu/Play"), "Jouer !");

    const kiln::Json notObject = kiln::Json::array({1});
    // Counted afresh, so the check does not depend on what the re-initialisation above raised.
    const int before = refreshes;
    // A patch that is not an object, and a null one, are both ignored without a refresh.
    facade.ApplyPatch(&notObject);
    facade.ApplyPatch(nullptr);
    EXPECT_EQ(refreshes, before);

    const kiln::Json withoutTable = kiln::Json::parse(R"({"other": 1})");
    // An object that lacks the table is reported, and the existing texts stay as they were.
    facade.ApplyPatch(&withoutTable);
    EXPECT_EQ(log.Count(LogType::Error, "the patch has no \"localisation\" object"), 1);
    EXPECT_EQ(facade.GetString("Menu/Quit"), "Quitter");

    const kiln::Json faulty = kiln::Json::parse(R"({"localisation": {"Menu": {"Quit": {"FR": 3}}}})");
    // A wrong member is merged all the same: the number takes the place of "Quitter", and the
    // error names its full path.
    facade.ApplyPatch(&faulty);
    EXPECT_EQ(log.Count(LogType::Error, "'patch': 1 entries are neither a group nor a text and show their keys: Menu/Quit/FR"),
              1);
    EXPECT_EQ(facade.GetString("Menu/Quit"), "Quit");  // the faulty French member falls back to English
}

// A load compares the state before and after and raises at most one refresh, however many things
// changed.
TEST_F(LocalisationFacadeTest, RefreshIsRaisedWhenTheLanguageOrTableChanges) {
    CountRefreshes();
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(kTable);
    EXPECT_EQ(refreshes, 1);  // "" -> "EN"
    facade.ForceLanguage("");
    EXPECT_EQ(refreshes, 1);  // same table, same language, no patches: nothing changed
    LocalisationFacade::LoadFromText(R"({"localisation": {"Languages": {"list": "EN"}, "Menu": {"Play": {"EN": "Go"}}}})");
    EXPECT_EQ(refreshes, 2);  // a new table, once, although the language stays
    kiln::SetSystemLanguage(SystemLanguage::French);
    LocalisationFacade::LoadFromText(kTable);
    EXPECT_EQ(refreshes, 3);  // a new table and a new language: still once

    // A listener may ask for texts, and leave, while the event is raised.
    std::vector<std::optional<std::string>> seen;
    // Declared apart from its assignment so that the lambda can reset it by reference from inside
    // its own call.
    kiln::Subscription reader;
    reader = LocalisationFacade::_pOnTextRefresh().Subscribe([&] {
        seen.push_back(LocalisationFacade::Instance().GetString("Menu/Play"));
        reader.Reset();
    });
    facade.SetLanguage("EN");
    facade.SetLanguage("FR");
    // The reader left during the change to EN, so it never sees the change to FR. The counter in
    // the fixture gets both, going from 3 to 5.
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"Play"}));
    EXPECT_EQ(refreshes, 5);
}

// Text that cannot be used as a table leaves no texts at all, while a single wrong entry costs
// only its own key and the rest keep working.
TEST(LocalisationFacadeWorldTest, MalformedTablesAreOneErrorAndShowKeys) {
    const struct {
        const char* name;
        const char* text;
        // Faults within a table share one message that names the first five. In "many faults"
        // these are a, b, d, e and f/g; i is the sixth and becomes the dots. The null c and the
        // empty group h do not count as faults.
        const char* error;
        const char* badKey;   // a key that then shows itself
        const char* goodKey;  // a key that still has its text; nullptr: none
    } cases[] = {
        {"empty", "", "'bad' is empty", "Menu/Play", nullptr},
        {"not JSON", "{\"localisation\": {", "'bad' is not valid JSON", "Menu/Play", nullptr},
        {"trailing garbage", R"({"localisation": {}} x)", "'bad' is not valid JSON", "Menu/Play", nullptr},
        {"root array", R"([{"localisation": {}}])", "'bad' has no \"localisation\" object", "Menu/Play", nullptr},
        {"no localisation", R"({"Menu": {"Play": {"EN": "Play"}}})", "has no \"localisation\" object", "Menu/Play", nullptr},
        {"localisation text", R"({"localisation": "Menu"})", "has no \"localisation\" object", "Menu/Play", nullptr},
        {"number text", R"({"localisation": {"Languages": {"list": "EN"}, "Menu": {"Play": 5, "Quit": {"EN": "Quit"}}}})",
         "'bad': 1 entries are neither a group nor a text and show their keys: Menu/Play", "Menu/Play", "Menu/Quit"},
        {"array language",
         R"({"localisation": {"Languages": {"list": "EN"}, "Menu": {"Play": {"EN": ["Play"]}, "Quit": {"EN": "Quit"}}}})",
         "show their keys: Menu/Play/EN", "Menu/Play", "Menu/Quit"},
        {"list not text", R"({"localisation": {"Languages": {"list": ["EN"]}, "Menu": {"Quit": {"EN": "Quit"}}}})",
         "show their keys: Languages/list", "Languages/list", "Menu/Quit"},
        {"many faults", R"({"localisation": {"a": 1, "b": true, "c": null, "d": [], "e": 2.5, "f": {"g": 0}, "h": {}, "i": 0,
                                           "Menu": {"Quit": {"EN": "Quit"}}}})",
         "6 entries are neither a group nor a text and show their keys: a, b, d, e, f/g, ...", "a", "Menu/Quit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture caseLog;
        LocalisationFacade::LoadFromText(kTable);  // a working table first: the bad one must replace it
        LocalisationFacade& facade = LocalisationFacade::LoadFromText(c.text, "bad");
        EXPECT_EQ(caseLog.Count(LogType::Error, c.error), 1);
        // The total is checked as well, so a second error with other wording would not go unseen.
        EXPECT_EQ(caseLog.Count(LogType::Error), 1) << caseLog.Dump();
        // No value, in contrast to "INVALID", tells the caller to show the key itself.
        EXPECT_EQ(facade.GetString(c.badKey), std::nullopt);
        if (c.goodKey) {
            EXPECT_EQ(facade.GetString(c.goodKey), "Quit");
        }
        facade.ForceLanguage("");  // re-initialising from the kept table reports nothing again
        EXPECT_EQ(caseLog.Count(LogType::Error), 1);
    }
}

// Feeds randomly damaged JSON to the facade and looks up keys after each step, including one with
// a dot, one inside the language list and one that names a whole group.
TEST_F(LocalisationFacadeTest, MutatedTablesAndPatchesNeverBreakLookups) {
    // No backslash: every text that comes back must then appear in the source as written.
    const std::string source = R"({"localisation": {"Languages": {"list": "EN|FR"},
        "COMMON": {"OK": {"EN": "OK", "FR": "Oui"}, "BACK": {"EN": "Back"}},
        "FRONTEND": {"PLAY": {"EN": "Play", "FR": "Jouer"}}}})";
    const char* keys[] = {"COMMON/OK", "COMMON/BACK", "FRONTEND/PLAY", "FRONTEND.PLAY", "Languages/list", "COMMON"};
    // A fixed seed gives the same texts on every run with the same mutation code, so a failure can
    // be repeated from its trace.
    std::mt19937 random(20240611u);
    log.ExpectErrors();
    LocalisationFacade::DO_DEBUG = false;
    // Damaged tables are reported as errors, and thousands of them would bury the rest of the test
    // output.
    kiln::Debug::SetEchoToStderr(false);
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(source);
    std::string patches;  // patches stay merged across tables
    for (int i = 0; i < 3000; ++i) {
        const std::string text = testing_support::MutateText(source, random, "{}[]\":,|/. ENFR0tnul", 6);
        SCOPED_TRACE(text);
        // Every fourth round is a patch, which makes 750 patches and 2250 tables. Patches fall on
        // odd rounds and are therefore read in French, while tables are read in both languages.
        if (i % 4 == 3) {
            std::string error;
            // Text that does not parse never reaches ApplyPatch, which takes parsed JSON. Loading
            // a table, in contrast, is given the raw text and must cope with it.
            if (std::optional<kiln::Json> patch = Extensions::LoadJson(text, &error)) facade.ApplyPatch(&*patch);
            patches += text;
        } else {
            LocalisationFacade::LoadFromText(text);
        }
        facade.SetLanguage(i % 2 ? "FR" : "EN");
        (void)facade.availableLanguages();
        for (const char* key : keys) {
            const std::optional<std::string> answer = facade.GetString(key);
            // No value and "INVALID" are proper answers for a damaged entry and do not come from
            // the source, so they are left out of the comparison.
            if (answer && *answer != "INVALID") {
                EXPECT_TRUE(text.find(*answer) != std::string::npos || patches.find(*answer) != std::string::npos) << key;
            }
        }
    }
    // The setting is static and outlives this test, so it is switched on again for the tests that
    // run afterwards.
    kiln::Debug::SetEchoToStderr(true);
}

}  // namespace
