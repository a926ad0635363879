/*
 * Puts the channel tag in front of each message on its way to the engine's log, and makes page
 * answers loggable by parsing them, masking private strings in the tree and writing it out again.
 * The log functions do not redact, so an answer has to go through Redacted before it is passed to
 * them.
 */
#include "services/social/PelkoFacebookLogger.h"

#include "engine/core/TypeInfo.h"
#include "engine/runtime/Debug.h"

#include "foundation/json/JsonExtensions.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 8> kPrivateKeys{"accessToken", "signedRequest", "userID", "id",
                                                       "name",        "first_name",    "last_name", "email"};

std::string Tagged(std::string_view message) {
    return "[" + std::string(PelkoFacebookLogger::_debugLogTag) + "] " + std::string(message);
}

void RedactInPlace(kiln::Json& node) {
    if (node.is_object()) {
        for (auto& [key, value] : node.items()) {
            // A private key alone does not mask: an object under it is searched instead, so
            // {"name":{"email":"x"}} becomes {"name":{"email":"<redacted>"}}.
            const bool isPrivate = std::find(kPrivateKeys.begin(), kPrivateKeys.end(), key) != kPrivateKeys.end();
            if (isPrivate && value.is_string())
                value = "<redacted>";
            else
                RedactInPlace(value);
        }
    } else if (node.is_array()) {
        for (kiln::Json& element : node) RedactInPlace(element);
    }
}

}  // namespace

void PelkoFacebookLogger::Log(std::string_view message) { kiln::Debug::Log(Tagged(message)); }
void PelkoFacebookLogger::LogWarning(std::string_view message) { kiln::Debug::LogWarning(Tagged(message)); }
void PelkoFacebookLogger::LogError(std::string_view message) { kiln::Debug::LogError(Tagged(message)); }

std::string PelkoFacebookLogger::Redacted(std::string_view responseText) {
    if (responseText.empty()) return {};
    std::string parseError;
    std::optional<kiln::Json> parsed = Extensions::LoadJson(responseText, &parseError);
    // Text that does not parse has no keys to search, so only its length is given.
    if (!parsed) return "<" + std::to_string(responseText.size()) + " characters, not JSON>";
    RedactInPlace(*parsed);
    return parsed->dump();
}
