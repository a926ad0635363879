/*
 * Works out the user's language from locale text and turns languages into names. GetSystemLanguage
 * returns the chosen language if one is set, else walks the environment variables and hands each
 * candidate to SystemLanguageFromLocale, which looks up the lower-cased language code in a table.
 * Chinese alone needs a second step, through script or region. Unknown doubles as "not
 * recognised", which is what lets the search move on to the next candidate.
 */
#include "engine/platform/SystemLanguage.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace kiln {

namespace {

// One row of the table ToString searches. A language without a row would print as "Unknown".
struct NamedLanguage {
    SystemLanguage language;
    const char* name;
};

constexpr std::array kNames{
    NamedLanguage{SystemLanguage::Unknown, "Unknown"},
    NamedLanguage{SystemLanguage::Afrikaans, "Afrikaans"},
    NamedLanguage{SystemLanguage::Arabic, "Arabic"},
    NamedLanguage{SystemLanguage::Basque, "Basque"},
    NamedLanguage{SystemLanguage::Belarusian, "Belarusian"},
    NamedLanguage{SystemLanguage::Bulgarian, "Bulgarian"},
    NamedLanguage{SystemLanguage::Catalan, "Catalan"},
    NamedLanguage{SystemLanguage::Chinese, "Chinese"},
    NamedLanguage{SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    NamedLanguage{SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    NamedLanguage{SystemLanguage::Czech, "Czech"},
    NamedLanguage{SystemLanguage::Danish, "Danish"},
    NamedLanguage{SystemLanguage::Dutch, "Dutch"},
    NamedLanguage{SystemLanguage::English, "English"},
    NamedLanguage{SystemLanguage::Estonian, "Estonian"},
    NamedLanguage{SystemLanguage::Faroese, "Faroese"},
    NamedLanguage{SystemLanguage::Finnish, "Finnish"},
    NamedLanguage{SystemLanguage::French, "French"},
    NamedLanguage{SystemLanguage::German, "German"},
    NamedLanguage{SystemLanguage::Greek, "Greek"},
    NamedLanguage{SystemLanguage::Hebrew, "Hebrew"},
    NamedLanguage{SystemLanguage::Hindi, "Hindi"},
    NamedLanguage{SystemLanguage::Hungarian, "Hungarian"},
    NamedLanguage{SystemLanguage::Icelandic, "Icelandic"},
    NamedLanguage{SystemLanguage::Indonesian, "Indonesian"},
    NamedLanguage{SystemLanguage::Italian, "Italian"},
    NamedLanguage{SystemLanguage::Japanese, "Japanese"},
    NamedLanguage{SystemLanguage::Korean, "Korean"},
    NamedLanguage{SystemLanguage::Latvian, "Latvian"},
    NamedLanguage{SystemLanguage::Lithuanian, "Lithuanian"},
    NamedLanguage{SystemLanguage::Norwegian, "Norwegian"},
    NamedLanguage{SystemLanguage::Polish, "Polish"},
    NamedLanguage{SystemLanguage::Portuguese, "Portuguese"},
    NamedLanguage{SystemLanguage::Romanian, "Romanian"},
    NamedLanguage{SystemLanguage::Russian, "Russian"},
    NamedLanguage{SystemLanguage::SerboCroatian, "SerboCroatian"},
    NamedLanguage{SystemLanguage::Slovak, "Slovak"},
    NamedLanguage{SystemLanguage::Slovenian, "Slovenian"},
    NamedLanguage{SystemLanguage::Spanish, "Spanish"},
    NamedLanguage{SystemLanguage::Swedish, "Swedish"},
    NamedLanguage{SystemLanguage::Thai, "Thai"},
    NamedLanguage{SystemLanguage::Turkish, "Turkish"},
    NamedLanguage{SystemLanguage::Ukrainian, "Ukrainian"},
    NamedLanguage{SystemLanguage::Vietnamese, "Vietnamese"},
};

// One row of the table that turns language codes into languages. Codes must be lower case, since
// they are compared with text that has been through Lower. Several codes may share a language, as
// "nb", "nn" and "no" do, but of two rows with the same code only the first would be found.
struct CodedLanguage {
    std::string_view code;  // ISO 639-1, with the few older or three-letter spellings hosts still use
    SystemLanguage language;
};

// "zh" is the only code mapped to Chinese, and that value sends SystemLanguageFromLocale on to the
// script and region subtags.
constexpr std::array kCodes{
    CodedLanguage{"af", SystemLanguage::Afrikaans},     CodedLanguage{"ar", SystemLanguage::Arabic},
    CodedLanguage{"eu", SystemLanguage::Basque},        CodedLanguage{"be", SystemLanguage::Belarusian},
    CodedLanguage{"bg", SystemLanguage::Bulgarian},     CodedLanguage{"ca", SystemLanguage::Catalan},
    CodedLanguage{"zh", SystemLanguage::Chinese},       CodedLanguage{"cs", SystemLanguage::Czech},
    CodedLanguage{"da", SystemLanguage::Danish},        CodedLanguage{"nl", SystemLanguage::Dutch},
    CodedLanguage{"en", SystemLanguage::English},       CodedLanguage{"et", SystemLanguage::Estonian},
    CodedLanguage{"fo", SystemLanguage::Faroese},       CodedLanguage{"fi", SystemLanguage::Finnish},
    CodedLanguage{"fr", SystemLanguage::French},        CodedLanguage{"de", SystemLanguage::German},
    CodedLanguage{"el", SystemLanguage::Greek},         CodedLanguage{"he", SystemLanguage::Hebrew},
    CodedLanguage{"iw", SystemLanguage::Hebrew},        CodedLanguage{"hi", SystemLanguage::Hindi},
    CodedLanguage{"hu", SystemLanguage::Hungarian},     CodedLanguage{"is", SystemLanguage::Icelandic},
    CodedLanguage{"id", SystemLanguage::Indonesian},    CodedLanguage{"in", SystemLanguage::Indonesian},
    CodedLanguage{"it", SystemLanguage::Italian},       CodedLanguage{"ja", SystemLanguage::Japanese},
    CodedLanguage{"ko", SystemLanguage::Korean},        CodedLanguage{"lv", SystemLanguage::Latvian},
    CodedLanguage{"lt", SystemLanguage::Lithuanian},    CodedLanguage{"nb", SystemLanguage::Norwegian},
    CodedLanguage{"nn", SystemLanguage::Norwegian},     CodedLanguage{"no", SystemLanguage::Norwegian},
    CodedLanguage{"pl", SystemLanguage::Polish},        CodedLanguage{"pt", SystemLanguage::Portuguese},
    CodedLanguage{"ro", SystemLanguage::Romanian},      CodedLanguage{"ru", SystemLanguage::Russian},
    CodedLanguage{"hr", SystemLanguage::SerboCroatian}, CodedLanguage{"sr", SystemLanguage::SerboCroatian},
    CodedLanguage{"bs", SystemLanguage::SerboCroatian}, CodedLanguage{"sh", SystemLanguage::SerboCroatian},
    CodedLanguage{"sk", SystemLanguage::Slovak},        CodedLanguage{"sl", SystemLanguage::Slovenian},
    CodedLanguage{"es", SystemLanguage::Spanish},       CodedLanguage{"sv", SystemLanguage::Swedish},
    CodedLanguage{"th", SystemLanguage::Thai},          CodedLanguage{"tr", SystemLanguage::Turkish},
    CodedLanguage{"uk", SystemLanguage::Ukrainian},     CodedLanguage{"vi", SystemLanguage::Vietnamese},
};

// Changes ASCII letters only and does not depend on the C locale, so "I" becomes "i" even under
// Turkish rules. Other bytes pass through unchanged.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Expects a lower-case subtag. Chinese as the answer means that this subtag decides nothing, and
// the caller then tries the next one.
SystemLanguage ChineseVariant(std::string_view subtag) {
    if (subtag == "hans" || subtag == "cn" || subtag == "sg") return SystemLanguage::ChineseSimplified;
    if (subtag == "hant" || subtag == "tw" || subtag == "hk" || subtag == "mo") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

// "" when unset; the environment is outside data, so only its text is used.
std::string_view Env(const char* name) {
    // The view points into the environment's own storage, so it must be used before a variable is
    // changed; FromEnvironment finishes with it within one call.
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The codeset and modifier are cut off before comparing, so "C.UTF-8" counts as "C".
bool IsNoLanguageLocale(std::string_view locale) {
    const std::string base = Lower(locale.substr(0, locale.find_first_of(".@")));
    return base == "c" || base == "posix";
}

struct SystemLanguageState {
    // Empty means that the environment decides. An optional is needed because Unknown is itself a
    // language that can be chosen.
    std::optional<SystemLanguage> chosen;
};

SystemLanguageState& S() {
    static ContextSlot<SystemLanguageState> state;
    return state.Get();
}


SystemLanguage FromEnvironment() {
    // An empty variable counts as unset, so LC_ALL="" lets LC_MESSAGES speak, and then LANG.
    std::string_view locale = Env("LC_ALL");
    if (locale.empty()) locale = Env("LC_MESSAGES");
    if (locale.empty()) locale = Env("LANG");
    // Must come before LANGUAGE is read: that list counts only when a real locale is set.
    if (locale.empty() || IsNoLanguageLocale(locale)) return SystemLanguage::Unknown;

    std::string_view list = Env("LANGUAGE");
    // Entries that name no known language, empty ones included, are skipped: "xx::de:fr" gives
    // German.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const SystemLanguage entry = SystemLanguageFromLocale(list.substr(0, colon));
        if (entry != SystemLanguage::Unknown) return entry;
        // The last entry needs its own case. Adding 1 to npos wraps to 0, so substr would return
        // the whole list again and the loop would not end.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return SystemLanguageFromLocale(locale);
}

}  // namespace

const char* ToString(SystemLanguage language) {
    for (const NamedLanguage& entry : kNames)
        if (entry.language == language) return entry.name;
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Cuts codeset and modifier: "zh_TW.UTF-8" becomes "zh_tw", and "sr@latin" becomes "sr".
    const std::string tag = Lower(locale.substr(0, locale.find_first_of(".@")));
    const std::size_t end = tag.find_first_of("_-");
    // A view into tag, which outlives it. Calling substr on the string itself would make a
    // temporary and leave the view dangling. With no separator, end is npos and the whole tag is
    // the code.
    const std::string_view code = std::string_view(tag).substr(0, end);
    for (const CodedLanguage& entry : kCodes) {
        if (entry.code != code) continue;
        if (entry.language != SystemLanguage::Chinese) return entry.language;
        // Script or region: the first subtag that tells the variant decides.
        std::string_view rest = end == std::string::npos ? std::string_view() : std::string_view(tag).substr(end + 1);
        // Read from left to right, so script wins over a region behind it: "zh-Hans-HK" is
        // simplified although HK alone means traditional. In "zh-yue-HK", "yue" decides nothing
        // and HK gives traditional.
        while (!rest.empty()) {
            const std::size_t next = rest.find_first_of("_-");
            const SystemLanguage variant = ChineseVariant(rest.substr(0, next));
            if (variant != SystemLanguage::Chinese) return variant;
            // As with the LANGUAGE list, the last subtag must end the loop explicitly, because
            // npos + 1 is 0.
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        // Reached by plain "zh" and by tags whose subtags all leave the variant open, such as
        // "zh-Latn".
        return SystemLanguage::Chinese;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage GetSystemLanguage() {
    // A chosen Unknown is returned too; it does not fall through to the environment.
    if (S().chosen) return *S().chosen;
    return FromEnvironment();
}

void SetSystemLanguage(SystemLanguage language) { S().chosen = language; }

void ResetSystemLanguage() { S().chosen.reset(); }

}  // namespace kiln
