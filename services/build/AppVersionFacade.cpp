/*
 * Reads the build's version text and turns it into numbers: each accessor asks BraskBuildInfo
 * afresh, and ParseVersion does the checking without any stored state.
 */
#include "services/build/AppVersionFacade.h"

#include "services/build/BraskBuildInfo.h"

#include <array>
#include <charconv>
#include <system_error>

std::string AppVersionFacade::_pAppVersionString() { return BraskBuildInfo::_pBundleVersion(); }

std::optional<AppVersionFacade::Version> AppVersionFacade::_pAppVersion() { return ParseVersion(_pAppVersionString()); }

std::optional<AppVersionFacade::Version> AppVersionFacade::ParseVersion(std::string_view text) {
    std::array<int, 4> parts{-1, -1, -1, -1};
    std::size_t count = 0;
    std::string_view rest = text;
    for (;;) {
        // Checked before the next part is read, so a fifth part, as in "1.2.3.4.5", is refused and
        // never written past the array.
        if (count == parts.size()) return std::nullopt;
        const std::size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars takes a leading '-'; a version part may not.
        if (part.empty() || part.front() == '-' || error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        parts[count++] = value;
        if (dot == std::string_view::npos) break;
        // After a trailing dot, as in "1.2.", this leaves an empty text, which the next pass
        // refuses.
        rest = rest.substr(dot + 1);
    }
    if (count < 2) return std::nullopt;
    return Version{parts[0], parts[1], parts[2], parts[3]};
}
