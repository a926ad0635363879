#pragma once

#include "engine/runtime/EngineContext.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/platform/SystemLanguage.h"

#include "foundation/events/JobCounter.h"
#include "services/localisation/LocalisationNode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The one localisation service: turns text keys into the player's language.
///
/// Its table is the JSON text resource "localisation" (content/Resources/
/// localisation.json), read once on the first Instance() call:
///
///     {"localisation": {
///         "Languages": {"list": "EN|FR"},
///         "FRONTEND": {"PLAY": {"EN": "Play", "FR": "Jouer"}}}}
///
/// Texts are found by '/'-separated paths of member names ("FRONTEND/PLAY")
/// and hold one member per language code. The language is the forced one saved
/// under the preference key "LFFL" when there is one, else the device language
/// (kiln::GetSystemLanguage); texts without that language fall back to the
/// default language (the first of "EN", "EN_UK" that the list holds).
///
/// The table is outside data. A resource that is missing, empty, not JSON, or
/// without a "localisation" object is one error naming it, and every text then
/// shows its key (GetString answers std::nullopt). Entries that are neither a
/// group nor a text (numbers, booleans, arrays; JSON null counts as a missing
/// member) and a "Languages/list" that is not a text are one error listing
/// them; those entries show their keys and the rest of the table works.
/// Nothing here throws.
///
/// A plain engine object (not in any scene), alive from the first Instance()
/// call to the end of the run; registered with Facades<LocalisationFacade>.
/// Each test world starts without one, with every static below back at its
/// start value. Main thread only.
///
/// In tests: kiln::SetSystemLanguage(...) first when the device language
/// matters (test worlds pin it to English), then LoadFromText(json) for a
/// small table (or Instance() for the shipped one), SetLanguage(code) to
/// switch languages.
class LocalisationFacade final : public kiln::Object, public LocalisationNode {
    KILN_COMPONENT(LocalisationFacade, kiln::Object);

public:
    static constexpr std::string_view LOG_TAG = "[LocalisationFacade] ";
    static constexpr std::string_view RESOURCE_NAME = "localisation";
    static constexpr std::string_view SAVE_KEY_FORCE_LANGUAGE = "LFFL";
    /// The answer for a text that has neither the language nor the default.
    static constexpr std::string_view INVALID_STRING = "INVALID";

    // Debug switches (the debug page flips them); reset with each test world.
    inline static kiln::ContextStatic<bool> DO_DEBUG{true};                  // Log writes only while set
    inline static kiln::ContextStatic<bool> DO_DOUBLE_TEXT{false};           // every answer becomes text + " " + text
    inline static kiln::ContextStatic<bool> DO_OVERRIDE_TEXT_COLOUR{false};  // every answer wrapped in OVERRIDE_TEMPLATE
    inline static kiln::ContextStatic<std::string> OVERRIDE_COLOUR{"C90020"};
    /// {0}: OVERRIDE_COLOUR, {1}: the text; other braces are kept as they are.
    inline static kiln::ContextStatic<std::string> OVERRIDE_TEMPLATE{"[{0}]{1}[-]"};
    inline static kiln::ContextStatic<bool> SHOW_LOCALISATION_NODES{false};  // read by nothing but the debug page
    inline static kiln::ContextStatic<bool> _sIsDebugMenuAdded{false};       // set by the debug page once registered

    /// The facade; made on first use: registered with Facades, then
    /// initialised from the "localisation" resource. Never fails.
    static LocalisationFacade& Instance();

    /// Test hook: reads the table from `json` instead of the resource. Without
    /// a facade one is made over this table (the resource is not read);
    /// otherwise the facade re-initialises from it, as ForceLanguage does
    /// (the default language found earlier stays). Faults are reported as for
    /// the resource, naming `sourceName`. Raises _pOnTextRefresh once, since
    /// the table changed, also when the language stays the same.
    static LocalisationFacade& LoadFromText(std::string_view json, std::string_view sourceName = "test table");

    /// Back to the start: no facade, no kept table or patches, no default
    /// language, no listeners, every switch at its start value. Test worlds
    /// call this.
    static void Reset();

    /// The chosen default language, else "EN".
    static std::string _pDefaultLanguage();
    /// Raised, without arguments, whenever the current language changes,
    /// whenever patches reach the table and when LoadFromText replaces it
    /// (once per change, never while nothing changed). Listeners may subscribe or leave
    /// while it is raised; keep the Subscription in the listener.
    static kiln::Event<>& _pOnTextRefresh();
    static bool _pIsRightToLeftLanguage() { return false; }
    /// Returns `textIn` unchanged (no right-to-left language is supported).
    static std::string FixRightToLeftText(std::string textIn, int maxCharsPerLine, bool isIgnoreNumbers);

    /// The language code for the device language:
    ///   1. a non-empty forced language ("LFFL") is mapped by the string form;
    ///   2. else the device language's code ("FR" for French, "ZH" for every
    ///      Chinese, "HR" for SerboCroatian, "UA" for Ukrainian, ...);
    ///   3. else (English too) _pDefaultLanguage(), after the warning
    ///      "[LocalisationFacade] GetLanguageCode: Unexpected system language: "
    ///      + the language's name, itself preceded by "... Unknown system
    ///      language" when the device cannot tell.
    static std::string GetLanguageCode(kiln::SystemLanguage deviceLanguage);
    /// The code for a language string such as "fr_CA", "es_AR" or "zh-hans":
    /// a non-empty forced language replaces the argument; an empty one gives
    /// std::nullopt; the first '_'-separated part is looked up without regard
    /// to case (the second matters only for Spanish "_ar"); unknown parts give
    /// _pDefaultLanguage().
    static std::optional<std::string> GetLanguageCode(std::string_view languageString);

    /// "LocalisationFacade: " + message as an information message, while
    /// DO_DEBUG is set.
    static void Log(std::string_view message, const kiln::Object* context = nullptr);

    /// Takes a parsed table (nullptr: none; kept for re-initialisation):
    ///   1. the text tree is the table's "localisation" member;
    ///   2. patches merged so far are applied to it;
    ///   3. the default language is chosen when none is yet;
    ///   4. the current language is set from GetLanguageCode(the device
    ///      language), raising _pOnTextRefresh when it changes.
    void Initialise(const kiln::Json* table);

    /// The current language code.
    const std::string& language() const { return _currentLanguage; }
    /// Sets the language when `code` is in availableLanguages(); otherwise a
    /// Log message and no change.
    void language(const std::string& code);
    /// Test and tool hook: makes `code` the current language at once, listed
    /// or not and without storing it, raising _pOnTextRefresh when it changes.
    /// The next initialisation picks the language again.
    void SetLanguage(const std::string& code);

    /// The codes of "Languages/list" split at '|' (empty pieces kept);
    /// std::nullopt without a table, or when the list is missing or no text.
    std::optional<std::vector<std::string>> availableLanguages();

    /// Stores `code` as the forced language ("" deletes it), saves the
    /// preference store and re-initialises from the kept table.
    void ForceLanguage(std::string_view code);

    /// Patches: the table changes only when the count of open patch jobs
    /// returns to 0 (at once for a lone ApplyPatch). Applying merges every
    /// patch so far into the table (objects on both sides merge, any other
    /// member of the patch replaces the table's), chooses the default language
    /// again and raises _pOnTextRefresh. Patches survive re-initialisation.
    void BeginPatches();
    void EndPatches();
    /// Merges `patchData`'s "localisation" member into the patches inside one
    /// patch job; ignored unless `patchData` is a JSON object. A patch without
    /// a "localisation" object, and faulty entries of one, are one error.
    void ApplyPatch(const kiln::Json* patchData);

private:
    LocalisationFacade();

    static LocalisationFacade& Create();

    void InitialiseFromText(std::string_view json, std::string_view sourceName);
    void _language(const std::string& code);
    void RaiseTextRefresh();
    void ApplyPatchData();
    void SetDefaultLanguage();

    PelkoEngine::JobCounter _patchJobs;
    std::string _currentLanguage;
    std::optional<std::vector<std::string>> _cachedAvailableLanguages;  // dropped whenever the table changes
    std::uint64_t _refreshesRaised = 0;
};
