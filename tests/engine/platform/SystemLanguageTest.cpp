/*
 * Checks how the system language is found: parsing one locale text, choosing among the environment
 * variables, and pinning by test worlds. A helper empties the four locale variables for the length
 * of a scope, so the host's own settings cannot leak into a result. A new world pins English, so a
 * test that wants the environment to decide must call ResetSystemLanguage after creating the
 * world.
 */
#include "engine/platform/SystemLanguage.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace kiln::test {
namespace {

// Clears the locale variables for one test and puts the host's back after it.
class LocaleEnvironment {
public:
    // Saves before unsetting, because the text returned by getenv belongs to the environment and
    // may not survive the change. It is copied into a string for the same reason.
    LocaleEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* value = std::getenv(kNames[i])) _saved[i] = value;
            unsetenv(kNames[i]);
        }
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // A variable that was set but empty holds an empty string here and is set again; one
            // that was absent is removed. Without that difference, LANG=\"\" and no LANG would
            // come back alike.
            if (_saved[i])
                setenv(kNames[i], _saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // Meant for the names in kNames; any other variable would keep its new value after the scope
    // ends.
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    static constexpr std::array<const char*, 4> kNames{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 4> _saved;
};

TEST(SystemLanguageTest, ReadsTheLanguageOfLocalesAndTags) {
    // Covers region, codeset and modifier suffixes, either letter case, and both \"_\" and \"-\"
    // as separators. Chinese alone depends on more than the language part: \"zh\" is plain
    // Chinese, while a region or script picks simplified or traditional. An empty text, the C and
    // POSIX locales, unlisted languages and a missing language part all give Unknown.
    const struct {
        const char* locale;
        SystemLanguage expected;
    } cases[] = {
        {"fr_CA.UTF-8", SystemLanguage::French},
        {"FR", SystemLanguage::French},
        {"de", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Portuguese},
        {"en_GB.utf8@euro", SystemLanguage::English},
        {"sr@latin", SystemLanguage::SerboCroatian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"uk_UA", SystemLanguage::Ukrainian},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},  // the script comes first and wins
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"", SystemLanguage::Unknown},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        {"_FR", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected);
    }
    EXPECT_STREQ(ToString(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    EXPECT_STREQ(ToString(SystemLanguage::English), "English");
    // A value outside the enumeration falls back to a printable name.
    EXPECT_STREQ(ToString(static_cast<SystemLanguage>(9999)), "Unknown");
}

TEST(SystemLanguageTest, EnvironmentFollowsTheMessageLocaleRules) {
    // The locale is the first non-empty one of LC_ALL, LC_MESSAGES and LANG. LANGUAGE is a
    // colon-separated preference list that counts only when that locale is set and is not C. In
    // \"xx::ja\" the unknown entry and the empty one are passed over, which gives Japanese; a list
    // with no known entry falls back to the locale.
    const struct {
        const char* name;
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        SystemLanguage expected;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, SystemLanguage::Unknown},
        {"LANG alone", nullptr, nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::German},
        {"LC_MESSAGES over LANG", nullptr, nullptr, "it_IT", "de_DE", SystemLanguage::Italian},
        {"LC_ALL over both", nullptr, "es_ES", "it_IT", "de_DE", SystemLanguage::Spanish},
        {"empty LC_ALL is unset", nullptr, "", nullptr, "de_DE", SystemLanguage::German},
        {"LANGUAGE over the locale", "fr:en", nullptr, nullptr, "de_DE", SystemLanguage::French},
        {"unknown LANGUAGE entries skipped", "xx::ja", nullptr, nullptr, "de_DE", SystemLanguage::Japanese},
        {"no known LANGUAGE entry", "xx", nullptr, nullptr, "de_DE", SystemLanguage::German},
        {"C locale ignores LANGUAGE", "fr", "C", nullptr, "de_DE", SystemLanguage::Unknown},
        {"no locale ignores LANGUAGE", "fr", nullptr, nullptr, nullptr, SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so variables set by one case are gone before the next. It
        // outlives the world declared below it.
        LocaleEnvironment env;
        // A null pointer leaves the variable unset, while \"\" sets it to empty text; the table
        // needs both.
        if (c.language) env.Set("LANGUAGE", c.language);
        if (c.lcAll) env.Set("LC_ALL", c.lcAll);
        if (c.lcMessages) env.Set("LC_MESSAGES", c.lcMessages);
        if (c.lang) env.Set("LANG", c.lang);
        World world;
        // Has to come after the world, which pins English; without it every case would answer
        // English.
        ResetSystemLanguage();
        EXPECT_EQ(GetSystemLanguage(), c.expected);
    }
}

TEST(SystemLanguageTest, TestWorldsPinEnglishUntilChosenOrReset) {
    LocaleEnvironment env;
    // Russian differs from the pinned English and the chosen Korean, so each answer shows which
    // source it came from.
    env.Set("LANG", "ru_RU.UTF-8");
    {
        World world;
        EXPECT_EQ(GetSystemLanguage(), SystemLanguage::English);
        SetSystemLanguage(SystemLanguage::Korean);
        EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Korean);
        ResetSystemLanguage();
        EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Russian);
        env.Set("LANG", "pl_PL");  // read on every call
        EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Polish);
        // Unknown is a choice like any other: it does not mean \"ask the environment\", which
        // would still answer Polish here.
        SetSystemLanguage(SystemLanguage::Unknown);
        EXPECT_EQ(GetSystemLanguage(), SystemLanguage::Unknown);
    }
    World world;
    EXPECT_EQ(GetSystemLanguage(), SystemLanguage::English);
}

}  // namespace
}  // namespace kiln::test
