#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The application's version, as the build information's bundle version
/// (BraskBuildInfo::_pBundleVersion, "BUNDLE_VERSION"). Main thread only.
class AppVersionFacade final {
public:
    AppVersionFacade() = delete;

    static constexpr std::string_view LOG_TAG = "[AppVersionFacade] ";

    /// A version of two to four parts; parts not given are -1.
    struct Version {
        int major = 0;
        int minor = 0;
        int build = -1;
        int revision = -1;
        bool operator==(const Version&) const = default;
    };

    static std::string _pAppVersionString();
    /// The bundle version parsed anew on every read; std::nullopt when it is
    /// not two to four dot-separated non-negative integers (the default "0"
    /// is not one).
    static std::optional<Version> _pAppVersion();

    /// Parses "1.2", "1.2.3" or "1.2.3.4" (no signs, blanks or empty parts).
    static std::optional<Version> ParseVersion(std::string_view text);
};
