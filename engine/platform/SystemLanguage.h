#pragma once

#include <cstdint>
#include <string_view>

namespace kiln {

/// The language the device's user interface is set to, as far as the engine
/// can tell. Read with GetSystemLanguage(); main thread only, allowed in any
/// hook.
///
/// On the desktop the language comes from the environment, the way gettext
/// picks the language of messages:
///   1. the locale is the first non-empty of LC_ALL, LC_MESSAGES, LANG;
///   2. no locale, or the "C" / "POSIX" locale (any codeset), means the user
///      chose no language: Unknown, and LANGUAGE is ignored;
///   3. else the first entry of the ':'-separated LANGUAGE list that names a
///      known language wins;
///   4. else the locale's own language (Unknown when it names none we know).
/// The environment is read on every call, so a change shows at once.
///
/// Test worlds (kiln::test::World) pin the answer to English, so no test
/// depends on the host's locale; SetSystemLanguage chooses another answer and
/// ResetSystemLanguage goes back to reading the environment.
enum class SystemLanguage : std::int32_t {
    Unknown = 0,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,  // no script or region given
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

/// The enumerator's name ("English", "ChineseSimplified"); "Unknown" for a
/// value outside the enumeration.
const char* ToString(SystemLanguage language);

/// The language a POSIX locale or language tag names: "fr_CA.UTF-8",
/// "pt_BR", "de", "zh_TW", "zh-Hans-CN", "sr@latin". The language part is
/// read without regard to case; Chinese is told apart by script (Hans, Hant)
/// or region (CN, SG simplified; TW, HK, MO traditional). Empty text, "C",
/// "POSIX" and unknown languages give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

/// The device language: the one chosen by SetSystemLanguage, else the
/// environment's (see above).
SystemLanguage GetSystemLanguage();

/// Makes GetSystemLanguage answer `language` until ResetSystemLanguage or the
/// next test world (Unknown stands for a device that cannot tell).
void SetSystemLanguage(SystemLanguage language);
/// GetSystemLanguage reads the environment again.
void ResetSystemLanguage();

}  // namespace kiln
