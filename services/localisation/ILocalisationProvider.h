#pragma once

#include <optional>
#include <string>

/// A source of localised texts by '/'-separated key ("FRONTEND/PLAY").
class ILocalisationProvider {
public:
    virtual ~ILocalisationProvider() = default;

    /// The text for `path` in the current language; std::nullopt when there
    /// is no text to show (the caller shows the key instead).
    virtual std::optional<std::string> GetString(const std::string& path) const = 0;
};
