/*
 * Keeps the table of localised texts, merges patches into it and decides which language is
 * current. A table comes in through Instance or LoadFromText, is checked for shape, and reaches
 * Initialise, which stores the raw table, takes a working copy of its texts, applies the patches
 * and then picks the default and current language. The raw table, the patches, the default
 * language and the forced language sit in one state reached through S(), while the working copy
 * and the current language belong to the facade. Listeners hear of changes through a single
 * refresh event.
 */
#include "services/localisation/LocalisationFacade.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include "foundation/json/JsonExtensions.h"
#include "foundation/prefs/PlayerPrefsValue.h"
#include "foundation/singletons/Facades.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

using ForcedLanguage = PelkoEngine::PlayerPrefsValue<std::string>;

// Reads and writes go straight to the player preferences through the two functions. The default is
// an empty string, which both forms of GetLanguageCode take as "nothing forced".
ForcedLanguage MakeForcedLanguage() {
    return ForcedLanguage(
        std::string(LocalisationFacade::SAVE_KEY_FORCE_LANGUAGE),
        [](const std::string& key, const std::string& defaultValue) { return kiln::PlayerPrefs::GetString(key, defaultValue); },
        [](const std::string& key, const std::string& value) { kiln::PlayerPrefs::SetString(key, value); }, std::string());
}

// The class-wide state; a test world starts from a fresh one.
struct Statics {
    // Owns the facade. Facades gets a raw pointer and callers get references, so none of them may
    // outlive this state.
    std::unique_ptr<LocalisationFacade> instance;
    // Stays unpatched, because patches are merged into the facade's own copy. ForceLanguage can
    // therefore rebuild from it, and the patches are applied again on top.
    std::optional<kiln::Json> localisationTable;      // the whole parsed resource
    // Initialise leaves it alone; it grows with each ApplyPatch until Reset.
    std::optional<kiln::Json> localisationPatchData;  // every patch's "localisation" merged so far
    // In order of preference: SetDefaultLanguage takes the first one the table lists, and the
    // front one also serves as the answer while none is chosen.
    std::vector<std::string> defaultLanguages{"EN", "EN_UK"};
    std::string defaultLanguage;  // empty: none chosen
    ForcedLanguage forcedLanguage = MakeForcedLanguage();
};

// The slot is a local static, so it is made on first use and does not depend on the order in which
// other files set up their globals.
Statics& S() {
    static kiln::ContextSlot<Statics> statics;
    return statics.Get();
}

// The pointer looks into the optional and must not be used once that optional is reassigned or
// destroyed.
const kiln::Json* Ptr(const std::optional<kiln::Json>& value) { return value ? &*value : nullptr; }

// Changes ASCII letters only and ignores the locale, so the other bytes of a UTF-8 text pass
// through as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Gives at least one part, which lets GetLanguageCode read parts[0] without a check: "" becomes
// one empty part, and "EN||FR" becomes "EN", "" and "FR".
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// ---- Shape checks of outside tables --------------------------------------------

constexpr std::size_t MAX_LISTED_FAULTS = 5;

// Collects the paths of members that are neither a group (object) nor a text;
// JSON null stands for a missing member, as everywhere in the JSON helpers.
void CollectBadEntries(const kiln::Json& group, const std::string& path, std::vector<std::string>& outPaths) {
    // Walks down through groups and builds the path on the way: {"FRONTEND": {"PLAY": 3}} reports
    // "FRONTEND/PLAY". An array is reported as one entry and not searched further.
    for (const auto& [key, value] : group.items()) {
        const std::string memberPath = path.empty() ? key : path + "/" + key;
        if (value.is_object())
            CollectBadEntries(value, memberPath, outPaths);
        else if (!value.is_string() && !value.is_null())
            outPaths.push_back(memberPath);
    }
}

// One error for the faults inside a readable text tree; none when it is sound.
void ReportBadEntries(const kiln::Json& localisation, std::string_view sourceName) {
    std::vector<std::string> faults;
    // The list needs a check of its own, because the general walk would accept an object here as
    // an ordinary group.
    if (const kiln::Json* languages = Extensions::TryGet(&localisation, "Languages")) {
        const kiln::Json* list = Extensions::TryGet(languages, "list");
        if (list && !list->is_string()) faults.push_back("Languages/list");
    }
    CollectBadEntries(localisation, "", faults);
    // Sorted so that equal paths stand next to each other and unique can drop them. A list holding
    // the number 7 is found twice, once by the check above and once by the walk.
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    if (faults.empty()) return;

    std::string listed;
    // Keeps the message short: with 7 faults it names the first 5 and adds ", ...", while the
    // count in the message still says 7.
    for (std::size_t i = 0; i < faults.size() && i < MAX_LISTED_FAULTS; ++i) listed += (i ? ", " : "") + faults[i];
    if (faults.size() > MAX_LISTED_FAULTS) listed += ", ...";
    kiln::Debug::LogError(std::string(LocalisationFacade::LOG_TAG) + "'" + std::string(sourceName) +
                          "': " + std::to_string(faults.size()) +
                          " entries are neither a group nor a text and show their keys: " + listed);
}

// The table when its shape can be read, after reporting its faults; else one
// error and nullopt.
std::optional<kiln::Json> ReadTable(std::string_view json, std::string_view sourceName) {
    const std::string prefix = std::string(LocalisationFacade::LOG_TAG) + "'" + std::string(sourceName) + "' ";
    const std::string showKeys = "; every text shows its key";
    std::string parseError;
    std::optional<kiln::Json> table = Extensions::LoadJson(json, &parseError);
    if (!table) {
        kiln::Debug::LogError(prefix + (json.empty() ? "is empty" : "is not valid JSON (" + parseError + ")") + showKeys);
        return std::nullopt;
    }
    // Just a missing or misshapen root member rejects the table. Faulty entries deeper down are
    // reported below and the table is still used.
    const kiln::Json* localisation = Extensions::TryGet(&*table, "localisation");
    if (!localisation || !localisation->is_object()) {
        kiln::Debug::LogError(prefix + "has no \"localisation\" object at its root" + showKeys);
        return std::nullopt;
    }
    ReportBadEntries(*localisation, sourceName);
    return table;
}

// ---- Language codes ----------------------------------------------------------------

struct CodeOfFirstPart {
    // Written in lower case, since it is compared with a string that has been through Lower.
    std::string_view firstPart;
    std::string_view code;
};

// Searched from the top with an exact match on the part before the first '_'. Thus "zh-hans"
// arrives whole and gives "ZHHANS", but "zh_hans" is cut to "zh" and gives "ZH". Spanish has no
// row because GetLanguageCode handles it before the search, and a part without a row, such as
// "en", ends in the default language.
constexpr std::array kCodesByFirstPart{
    CodeOfFirstPart{"ae", "AE"},          CodeOfFirstPart{"ar", "AR"},         CodeOfFirstPart{"bp", "BP"},
    CodeOfFirstPart{"cs", "CS"},          CodeOfFirstPart{"da", "DA"},         CodeOfFirstPart{"dan", "DA"},
    CodeOfFirstPart{"de", "DE"},          CodeOfFirstPart{"deu", "DE"},        CodeOfFirstPart{"ger", "DE"},
    CodeOfFirstPart{"gem", "DE"},         CodeOfFirstPart{"gmh", "DE"},        CodeOfFirstPart{"goh", "DE"},
    CodeOfFirstPart{"gsw", "DE"},         CodeOfFirstPart{"nds", "DE"},        CodeOfFirstPart{"el", "EL"},
    CodeOfFirstPart{"ell", "EL"},         CodeOfFirstPart{"gre", "EL"},        CodeOfFirstPart{"fi", "FI"},
    CodeOfFirstPart{"fr", "FR"},          CodeOfFirstPart{"fra", "FR"},        CodeOfFirstPart{"fre", "FR"},
    CodeOfFirstPart{"hi", "HI"},          CodeOfFirstPart{"hr", "HR"},         CodeOfFirstPart{"hu", "HU"},
    CodeOfFirstPart{"it", "IT"},          CodeOfFirstPart{"ita", "IT"},        CodeOfFirstPart{"ja", "JA"},
    CodeOfFirstPart{"jp", "JA"},          CodeOfFirstPart{"ko", "KO"},         CodeOfFirstPart{"nb", "NB"},
    CodeOfFirstPart{"nn", "NB"},          CodeOfFirstPart{"no", "NB"},         CodeOfFirstPart{"nl", "NL"},
    CodeOfFirstPart{"nld", "NL"},         CodeOfFirstPart{"dut", "NL"},        CodeOfFirstPart{"dum", "NL"},
    CodeOfFirstPart{"pl", "PL"},          CodeOfFirstPart{"pt", "PT"},         CodeOfFirstPart{"por", "PT"},
    CodeOfFirstPart{"ptbr", "PTBR"},      CodeOfFirstPart{"ro", "RO"},         CodeOfFirstPart{"ru", "RU"},
    CodeOfFirstPart{"sv", "SV"},          CodeOfFirstPart{"tr", "TR"},         CodeOfFirstPart{"ua", "UA"},
    CodeOfFirstPart{"zh", "ZH"},          CodeOfFirstPart{"zhsi", "ZH"},       CodeOfFirstPart{"zhhans", "ZHHANS"},
    CodeOfFirstPart{"zh-hans", "ZHHANS"}, CodeOfFirstPart{"zhhant", "ZHHANT"}, CodeOfFirstPart{"zh-hant", "ZHHANT"},
};

// The code of a device language; empty for one without a code of its own.
std::string_view CodeOfDeviceLanguage(kiln::SystemLanguage language) {
    using kiln::SystemLanguage;
    // The returned views refer to string literals, so they stay valid after the call.
    switch (language) {
        case SystemLanguage::Arabic:
            return "AR";
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional:
            return "ZH";
        case SystemLanguage::Czech:
            return "CS";
        case SystemLanguage::Danish:
            return "DA";
        case SystemLanguage::Dutch:
            return "NL";
        case SystemLanguage::Finnish:
            return "FI";
        case SystemLanguage::French:
            return "FR";
        case SystemLanguage::German:
            return "DE";
        case SystemLanguage::Greek:
            return "EL";
        case SystemLanguage::Hungarian:
            return "HU";
        case SystemLanguage::Italian:
            return "IT";
        case SystemLanguage::Japanese:
            return "JA";
        case SystemLanguage::Korean:
            return "KO";
        case SystemLanguage::Norwegian:
            return "NB";
        case SystemLanguage::Polish:
            return "PL";
        case SystemLanguage::Portuguese:
            return "PT";
        case SystemLanguage::Romanian:
            return "RO";
        case SystemLanguage::Russian:
            return "RU";
        case SystemLanguage::SerboCroatian:
            return "HR";
        case SystemLanguage::Spanish:
            return "ES";
        case SystemLanguage::Swedish:
            return "SV";
        case SystemLanguage::Turkish:
            return "TR";
        case SystemLanguage::Ukrainian:
            return "UA";
        default:
            return {};
    }
}

}  // namespace

// ---- Class-wide -------------------------------------------------------------------

LocalisationFacade::LocalisationFacade() : _patchJobs([this] { ApplyPatchData(); }) { SetName("LocalisationFacade"); }

// The new facade has no texts and no language yet; both callers, Instance and LoadFromText,
// initialise it straight afterwards.
LocalisationFacade& LocalisationFacade::Create() {
    // Stored before initialisation, so a refresh listener that asks for the
    // instance gets this one.
    S().instance.reset(new LocalisationFacade());
    Facades<LocalisationFacade>::Register(S().instance.get());
    return *S().instance;
}

LocalisationFacade& LocalisationFacade::Instance() {
    // Also ends a nested call: a refresh listener that asks for a text during the first
    // initialisation gets the facade being set up instead of starting a second load.
    if (LocalisationFacade* facade = S().instance.get()) return *facade;
    LocalisationFacade& facade = Create();
    const std::string resource(RESOURCE_NAME);
    if (const kiln::TextAsset* asset = kiln::Resources::Load<kiln::TextAsset>(resource)) {
        facade.InitialiseFromText(asset->text(), resource);
    } else {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Instance: the text resource '" + resource +
                              "' is missing; every text shows its key");
        // Runs even without a table, so that a current language is still chosen and patches have a
        // facade to work on.
        facade.Initialise(nullptr);
    }
    return facade;
}

LocalisationFacade& LocalisationFacade::LoadFromText(std::string_view json, std::string_view sourceName) {
    LocalisationFacade& facade = S().instance ? *S().instance : Create();
    // Initialising may already raise a refresh, through a new language or through patches. If the
    // count goes from 4 to 5, listeners have been told; if it stays at 4, the line below tells
    // them.
    const std::uint64_t refreshesBefore = facade._refreshesRaised;
    facade.InitialiseFromText(json, sourceName);
    // The table changed even when the language did not: texts shown must follow.
    if (facade._refreshesRaised == refreshesBefore) facade.RaiseTextRefresh();
    return facade;
}

void LocalisationFacade::Reset() {
    // Destroys the facade along with the rest, so a reference taken from Instance earlier must not
    // be used after this.
    S() = Statics();
    // The event and the switches live outside Statics, so each is put back by hand; a new switch
    // needs its own line here.
    _pOnTextRefresh().Clear();
    DO_DEBUG = true;
    DO_DOUBLE_TEXT = false;
    DO_OVERRIDE_TEXT_COLOUR = false;
    OVERRIDE_COLOUR = "C90020";
    OVERRIDE_TEMPLATE = "[{0}]{1}[-]";
    SHOW_LOCALISATION_NODES = false;
    _sIsDebugMenuAdded = false;
}

std::string LocalisationFacade::_pDefaultLanguage() {
    if (!S().defaultLanguage.empty()) return S().defaultLanguage;
    return S().defaultLanguages.empty() ? std::string() : S().defaultLanguages.front();
}

kiln::Event<>& LocalisationFacade::_pOnTextRefresh() {
    static kiln::ContextSlot<kiln::Event<>> onTextRefresh;   // listeners belong to the run
    return onTextRefresh.Get();
}

std::string LocalisationFacade::FixRightToLeftText(std::string textIn, int, bool) { return textIn; }

std::string LocalisationFacade::GetLanguageCode(kiln::SystemLanguage deviceLanguage) {
    const std::string forced = S().forcedLanguage._pValue();
    // A forced "fr_CA" gives "FR" whatever the device says, and a forced "EN" has no row in the
    // table and so gives the default language.
    if (!forced.empty()) return GetLanguageCode(std::string_view(forced)).value_or(_pDefaultLanguage());

    const std::string_view code = CodeOfDeviceLanguage(deviceLanguage);
    if (!code.empty()) return std::string(code);
    if (deviceLanguage == kiln::SystemLanguage::Unknown)
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "GetLanguageCode: Unknown system language");
    kiln::Debug::LogWarning(std::string(LOG_TAG) +
                            "GetLanguageCode: Unexpected system language: " + kiln::ToString(deviceLanguage));
    return _pDefaultLanguage();
}

std::optional<std::string> LocalisationFacade::GetLanguageCode(std::string_view languageString) {
    const std::string forced = S().forcedLanguage._pValue();
    // The view now refers to the local string, which therefore has to live until the end of the
    // function.
    if (!forced.empty()) languageString = forced;
    if (languageString.empty()) return std::nullopt;
    Log("Language code received [" + std::string(languageString) + "]");

    const std::vector<std::string> parts = Split(Lower(languageString), '_');
    const std::string& first = parts[0];
    const bool isArabicSpanish = parts.size() > 1 && parts[1] == "ar";
    // Set up front as the answer for a part that matches nothing: "en_GB" is cut to "en", finds no
    // row and leaves this value in place.
    std::string result = _pDefaultLanguage();
    if (first == "es" || first == "lad" || first == "spa") {
        result = isArabicSpanish ? "AR" : "ES";
    } else {
        for (const CodeOfFirstPart& entry : kCodesByFirstPart) {
            if (entry.firstPart != first) continue;
            result = entry.code;
            break;
        }
    }
    Log("Language code returned [" + result + "]");
    return result;
}

void LocalisationFacade::Log(std::string_view message, const kiln::Object* context) {
    if (DO_DEBUG) kiln::Debug::Log("LocalisationFacade: " + std::string(message), context);
}

// ---- Table and language ------------------------------------------------------------

void LocalisationFacade::InitialiseFromText(std::string_view json, std::string_view sourceName) {
    const std::optional<kiln::Json> table = ReadTable(json, sourceName);
    // The pointer refers to the local table above, which is gone after this call; Initialise keeps
    // a copy.
    Initialise(Ptr(table));
}

void LocalisationFacade::Initialise(const kiln::Json* table) {
    // Copied first: `table` may be the kept table itself (ForceLanguage).
    std::optional<kiln::Json> kept;
    if (table) kept = *table;
    S().localisationTable = std::move(kept);
    const kiln::Json* localisation = Extensions::TryGet(Ptr(S().localisationTable), "localisation");
    // Without a table this is JSON null, in which GetString finds no entry. With one it is a
    // separate copy, so patching it leaves the kept table untouched.
    _localisation = localisation ? *localisation : kiln::Json();
    // Has to go before the steps below, as they read the list of languages and would otherwise see
    // that of the previous table.
    _cachedAvailableLanguages.reset();

    // Comes before the language is chosen, because a patch may bring its own "Languages/list" and
    // so change which default is available.
    ApplyPatchData();
    // With patches, the call above has already tried to choose a default, so this is mainly for a
    // first start without them.
    if (S().defaultLanguage.empty()) SetDefaultLanguage();

    Log("Default language code [" + S().defaultLanguage + "].", this);
    kiln::Debug::LogWarning(std::string(LOG_TAG) + "Precise Locale plugin not found!", this);

    std::string code = GetLanguageCode(kiln::GetSystemLanguage());
    // Skips the list check that language(code) makes. On a French device with the list "EN", the
    // current language becomes "FR" and texts fall back to the default.
    _language(code.empty() ? S().defaultLanguage : code);
}

void LocalisationFacade::language(const std::string& code) {
    const std::optional<std::vector<std::string>> available = availableLanguages();
    // Without a readable list every code is refused, not accepted.
    if (!available || std::find(available->begin(), available->end(), code) == available->end()) {
        Log("Cannot set language to '" + code + "' because it is not in available list of languages", this);
        return;
    }
    _language(code);
}

void LocalisationFacade::SetLanguage(const std::string& code) { _language(code); }

void LocalisationFacade::_language(const std::string& code) {
    if (code == _currentLanguage) return;
    // Stored before the refresh is raised, so listeners that fetch their texts again already get
    // the new language.
    _currentLanguage = code;
    RaiseTextRefresh();
}

void LocalisationFacade::RaiseTextRefresh() {
    // Every refresh in this file goes through here; LoadFromText relies on that when it compares
    // counts.
    ++_refreshesRaised;
    _pOnTextRefresh().Invoke();
}

std::optional<std::vector<std::string>> LocalisationFacade::availableLanguages() {
    // Only a successful read is cached. While the list is missing or no text, each call looks
    // again.
    if (!_cachedAvailableLanguages) {
        const kiln::Json* list = Extensions::JsonAtPath(&_localisation, "Languages/list");
        if (!list || !list->is_string()) return std::nullopt;
        _cachedAvailableLanguages = Split(list->get<std::string>(), '|');
    }
    return _cachedAvailableLanguages;
}

void LocalisationFacade::ForceLanguage(std::string_view code) {
    if (code.empty())
        S().forcedLanguage.Delete();
    else
        S().forcedLanguage._pValue(std::string(code));
    // The preference is written before the table is initialised again, because GetLanguageCode
    // reads the forced language from there and is not handed `code`.
    kiln::PlayerPrefs::Save();
    Initialise(Ptr(S().localisationTable));
}

void LocalisationFacade::SetDefaultLanguage() {
    const std::optional<std::vector<std::string>> available = availableLanguages();
    if (available) {
        // The order of the candidates decides, not that of the list: "EN_UK|FR|EN" gives "EN", and
        // "FR|EN_UK" gives "EN_UK".
        for (const std::string& candidate : S().defaultLanguages) {
            if (std::find(available->begin(), available->end(), candidate) == available->end()) continue;
            S().defaultLanguage = candidate;
            Log("[LocalisationFacade] Setting default language to '" + candidate + "'", this);
            return;
        }
    }
    // A default chosen earlier stays in force here; nothing clears it.
    kiln::Debug::LogWarning(std::string(LOG_TAG) + "Failed to set a valid default language", this);
}

// ---- Patches -----------------------------------------------------------------------

void LocalisationFacade::BeginPatches() { _patchJobs.BeginJob(); }

// Closing the last open job runs ApplyPatchData through the callback set in the constructor, so
// each BeginPatches needs its matching EndPatches.
void LocalisationFacade::EndPatches() { _patchJobs.EndJob(); }

void LocalisationFacade::ApplyPatch(const kiln::Json* patchData) {
    if (!patchData || !patchData->is_object()) return;
    // Opened before the merge and closed after it, so that a lone patch is already part of the
    // merged data when EndPatches applies it. Inside an outer pair of calls, nothing is applied
    // yet.
    BeginPatches();
    const kiln::Json* patch = Extensions::TryGet(patchData, "localisation");
    if (patch && patch->is_object())
        ReportBadEntries(*patch, "patch");
    else
        kiln::Debug::LogError(std::string(LOG_TAG) + "ApplyPatch: the patch has no \"localisation\" object; nothing is patched");
    // The earlier patches are the base and the new one goes on top, so the later patch wins where
    // both hold the same text.
    S().localisationPatchData = Extensions::MergeJsonObjects(Ptr(S().localisationPatchData), patch);
    EndPatches();
}

void LocalisationFacade::ApplyPatchData() {
    if (!S().localisationPatchData) return;
    // Merges everything collected so far, including patches the working copy already holds;
    // merging those again leads to the same texts.
    _localisation = Extensions::MergeJsonObjects(&_localisation, Ptr(S().localisationPatchData));
    // Dropped before the default is chosen, since the merge may have replaced the list it is
    // chosen from.
    _cachedAvailableLanguages.reset();
    SetDefaultLanguage();
    RaiseTextRefresh();
}
