/*
 * Looks up texts and subtrees by path in a JSON tree that each node holds for itself. GetString
 * takes the wanted language first and the default language second, then passes a found text
 * through the debug switches of LocalisationFacade. The facade is itself such a node, and it
 * supplies the current language when the caller names none.
 */
#include "services/localisation/LocalisationNode.h"

#include "foundation/json/JsonExtensions.h"
#include "services/localisation/LocalisationFacade.h"

#include <limits>
#include <string_view>
#include <utility>

namespace {

// "{0}" and "{1}" of the template in one pass, so a text holding "{0}" is kept
// as it is; any other brace is copied unchanged.
std::string FillTemplate(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder needs three characters, so a "{0" at the very end is copied as plain text.
        // "[{0}]{1}[-]" with "C90020" and "Play" gives "[C90020]Play[-]".
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            out += pattern[i + 1] == '0' ? first : second;
            // Together with the loop's own step this passes all three characters.
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string PostProcess(std::string text) {
    // Doubled before colouring, so one pair of colour marks encloses both copies: "[C90020]Play
    // Play[-]".
    if (LocalisationFacade::DO_DOUBLE_TEXT) text = text + " " + text;
    if (LocalisationFacade::DO_OVERRIDE_TEXT_COLOUR)
        text = FillTemplate(LocalisationFacade::OVERRIDE_TEMPLATE.Get(), LocalisationFacade::OVERRIDE_COLOUR.Get(), text);
    return text;
}

bool IsText(const kiln::Json* value) { return value && value->is_string(); }

}  // namespace

LocalisationNode::LocalisationNode(kiln::Json localisation) : _localisation(std::move(localisation)) {}

std::int32_t LocalisationNode::_numChildren() const {
    if (!_localisation.is_object() && !_localisation.is_array()) return 0;
    const std::size_t size = _localisation.size();
    // Clamped, because a larger size would not fit the signed 32-bit result.
    return size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                                     : static_cast<std::int32_t>(size);
}

std::optional<LocalisationNode> LocalisationNode::GetNode(const std::string& path) const {
    if (_localisation.is_null()) {
        LocalisationFacade::Log("The localisation node at [" + path + "] has no localisation data");
        return std::nullopt;
    }
    const kiln::Json* value = Extensions::JsonAtPath(&_localisation, path);
    if (!value) return std::nullopt;
    // The new node gets a copy of the subtree, so patches applied later do not reach it.
    return LocalisationNode(*value);
}

std::optional<std::string> LocalisationNode::GetString(const std::string& path) const {
    // Makes the facade, and loads its table, if this is its first use.
    return GetString(path, LocalisationFacade::Instance().language());
}

std::optional<std::string> LocalisationNode::GetString(const std::string& path, const std::string& language) const {
    if (path.empty()) return std::nullopt;
    const kiln::Json* entry = Extensions::JsonAtPath(&_localisation, path);
    if (!entry) return std::nullopt;
    // The path went one step too far, as "FRONTEND/PLAY/EN" does, and ended on a text instead of a
    // group of languages.
    if (entry->is_string()) return std::string(LocalisationFacade::INVALID_STRING);
    if (!entry->is_object()) return std::nullopt;

    // A member holding JSON null counts as missing.
    const kiln::Json* wanted = Extensions::TryGet(entry, language);
    if (IsText(wanted)) return PostProcess(wanted->get<std::string>());
    const kiln::Json* fallback = Extensions::TryGet(entry, LocalisationFacade::_pDefaultLanguage());
    if (IsText(fallback)) return PostProcess(fallback->get<std::string>());
    // With {"FR": "Jouer"}, asking for "DE" while the default is "EN" ends here.
    if (!wanted && !fallback) return std::string(LocalisationFacade::INVALID_STRING);
    return std::nullopt;  // a language member that is no text: show the key
}
