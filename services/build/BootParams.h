#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Settings handed to the application at start as a query-like text
/// ("lang=EN"). Only a web build's hosting page supplies them; on this
/// platform there are none, so GetBootParam always answers std::nullopt.
/// Main thread only.
class BootParams final {
public:
    BootParams() = delete;

    static constexpr std::string_view LOG_TAG = "[BootParams] ";
    static constexpr std::string_view PREPEND_FILE_PATH = "file:///";

    /// "file:///" followed by kiln::Application::dataPath(), fixed at the
    /// first call.
    static const std::string& FULL_DATA_PATH();

    /// The parameter `name`; std::nullopt on this platform.
    static std::optional<std::string> GetBootParam(std::string_view name, bool doValidate);

    /// Percent-decodes `url`; a result that begins with "http" is returned as
    /// it is, any other is FULL_DATA_PATH() (its "%20"s turned into blanks) +
    /// "/" + the decoded text. A '%' not followed by two hexadecimal digits is
    /// kept as it is. Nothing in the system calls it.
    static std::string ValidateURL(std::string_view url);
};
