#pragma once

#include "engine/core/TypeInfo.h"

#include "services/localisation/ILocalisationProvider.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

/// One node of a localisation table: a copy of a JSON subtree whose group
/// objects lead, member by member, to text objects that map language codes to
/// texts ({"EN": "Play", "FR": "Jouer"}). A plain value; main thread only.
///
/// The tree is outside data: no call here throws, whatever its shape.
class LocalisationNode : public ILocalisationProvider {
public:
    LocalisationNode() = default;
    /// A node over `localisation` (JSON null: a node without data).
    explicit LocalisationNode(kiln::Json localisation);

    /// Members of an object or elements of an array; 0 for anything else.
    std::int32_t _numChildren() const;

    /// A node over a copy of the value at `path` ('/' or '.' separated);
    /// std::nullopt when there is none. A node without data also logs (through
    /// LocalisationFacade::Log) that it has none.
    std::optional<LocalisationNode> GetNode(const std::string& path) const;

    /// GetString(path, language) in the current language of
    /// LocalisationFacade::Instance() (which this call may bring into being).
    std::optional<std::string> GetString(const std::string& path) const override;

    /// The text at `path` ('.' reads as '/'):
    ///   1. std::nullopt for an empty path, or when the path leads nowhere;
    ///   2. at a text object: its `language` text, else its text in
    ///      LocalisationFacade::_pDefaultLanguage(), post-processed with the
    ///      facade's debug decorations (off by default);
    ///   3. LocalisationFacade::INVALID_STRING when the entry holds neither
    ///      language (also for a path that ends at a text itself);
    ///   4. std::nullopt for a malformed entry: a number, boolean or array where
    ///      a text object belongs, or a language member that is not a text and
    ///      no text to fall back on.
    std::optional<std::string> GetString(const std::string& path, const std::string& language) const;

protected:
    kiln::Json _localisation;  // null: no data
};
