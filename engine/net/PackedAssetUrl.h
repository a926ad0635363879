#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kiln {

/// Addresses of files packed with the application ("packed assets").
///
/// On a packaged build such a file is named by the package path and an
/// archive entry: "jar:file://" + Application::dataPath() + "!/assets/" +
/// entry. On this desktop build the packed files are the files of
/// Application::streamingAssetsPath(), so ToFileUrl turns such an address into
/// the file:// address WebRequest can read. Pure text functions; main thread
/// (the paths are fixed before the first frame).
class PackedAssetUrl final {
public:
    PackedAssetUrl() = delete;

    static constexpr std::string_view SCHEME_PREFIX = "jar:";
    static constexpr std::string_view ARCHIVE_FOLDER = "!/assets/";

    /// Application::dataPath() + "!/assets/": the folder part of packed paths.
    static std::string PackagePath();

    /// "jar:file://<dataPath>!/assets/<entry>" -> "file://<streamingAssetsPath>/<entry>".
    /// nullopt when the address is not a packed-asset address of this
    /// application (another package, no "!/assets/" part, no entry) or when
    /// the entry would step out of the packed folder (a ".." part, a leading
    /// '/', a backslash).
    static std::optional<std::string> ToFileUrl(std::string_view url);
};

}  // namespace kiln
