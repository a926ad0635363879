#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Read access to the build settings the build pipeline writes into the text
/// resource "BuildInfo" (content/Resources/BuildInfo.txt): lines of KEY=VALUE.
///
/// Reading the text:
///   - lines end at "\r\n" or "\n"; nothing is trimmed;
///   - the key is the part before the first '='; the value is the part between
///     the first and the second '=' (the rest of the line is dropped);
///   - a line without '=' is a key with an empty value; an empty line (the one
///     after a final line feed too) is an empty key;
///   - the first line with a key wins; an empty value counts as missing.
///
/// The text is read once, on the first GetVar/GetDefine (every property goes
/// through GetVar). A missing resource, or one that is not text, reads as an
/// empty text, so every property gives its default. Each line is logged as
/// "Brask added key: " + key and "Brask added value: " + value; a non-empty
/// value whose key names a secret (contains, in any case, "cert", "key",
/// "token", "secret" or "pass") is logged as REDACTED_VALUE.
///
/// A static class: the parsed lines are class-wide and every test world starts
/// without them (Reset). Main thread only.
class BraskBuildInfo final {
public:
    BraskBuildInfo() = delete;

    static constexpr std::string_view RESOURCE_NAME = "BuildInfo";
    /// What "Brask added value: " shows in place of a secret value.
    static constexpr std::string_view REDACTED_VALUE = "<redacted>";

    /// Reads the "BuildInfo" resource through Initialize(data) unless a text
    /// has already been read (by either form).
    static void Initialize();
    /// Replaces everything with the lines of `data`.
    static void Initialize(std::string_view data);

    /// The value of the first line whose key equals `key` exactly (case and
    /// blanks count); `defaultValue` when there is none or it is empty.
    static std::string GetVar(std::string_view key, std::string_view defaultValue);
    /// The first blank-separated item of the "DEFINES" value that contains
    /// `partialKey`, without its first partialKey.size() characters;
    /// `defaultValue` when no item contains it. ("LEVEL_" over "DEBUG LEVEL_3"
    /// gives "3".)
    static std::string GetDefine(std::string_view partialKey, std::string_view defaultValue);
    /// The whole text as read; std::nullopt before it has been read (this does
    /// not read it).
    static std::optional<std::string> GetData();

    static std::string _pBuildDate();           // "BUILD_DATE", default "1985-08-26 01:20:00"
    static std::string _pBambooVersion();       // "BAMBOO_VERSION", default "0"
    static std::string _pProject();             // "PROJECT", default "VANTOR"
    static std::string _pProjectCode();         // "PROJECT_CODE", default "VANTOR"
    static std::string _pBuildId();             // "BUILD_ID", default "Internal"
    static std::string _pTitle();               // "TITLE", default "Project Title"
    static std::string _pPlatform();            // "PLATFORM", default "Web"
    static std::string _pOsVersion();           // "OS_VERSION", default ""
    static std::string _pVersion();             // "VERSION", default "0"
    static std::string _pBundleVersion();       // "BUNDLE_VERSION", default "0"
    static std::string _pDeviceCapabilities();  // "DEVICE_CAPS", default ""
    /// "WIDTH" / "HEIGHT" as an integer, the screen's current size when missing
    /// or not an integer. Fixed at the first read for the rest of the run.
    static int _pWidth();
    static int _pHeight();
    static std::string _pColour();              // "COLOR", default "#000"
    static std::string _pBundleId();            // "BUNDLE_ID", default ""
    static std::string _pCertificate();         // "CERTIFICATE", default ""
    static std::string _pAppName();             // "APP_NAME", default "VANTOR"
    static std::string _pExportFormat();        // "EXPORT_FORMAT", default ""
    /// "SPLIT_APK" is the word true in any case.
    static bool _pSplitApk();
    /// The lower-cased export format is "aab" / "bitcode".
    static bool _pWantAab();
    static bool _pWantBitcode();
    static std::string _pDefines();             // "DEFINES", blank-separated names, default ""

    /// Back to unread, width and height uncached. Test worlds call this.
    static void Reset();
};
