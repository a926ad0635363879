#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The log channel of the web page bridge (PelkoFacebook): every message goes
/// to the engine's log as "[" + _debugLogTag + "] " + message.
class PelkoFacebookLogger final {
public:
    static constexpr std::string_view _debugLogTag = "QFB-Kiln";

    PelkoFacebookLogger() = delete;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    /// A page answer fit for the log: compact JSON in which the text values
    /// of tokens and personal data ("accessToken", "signedRequest", "userID",
    /// "id", "name", "first_name", "last_name", "email") read "<redacted>", at
    /// any depth. A text that is not JSON is shown only by its length.
    static std::string Redacted(std::string_view responseText);
};
