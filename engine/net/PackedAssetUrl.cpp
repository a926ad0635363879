/*
 * Rewrites a packed-asset address into a file address under the streaming assets folder by
 * swapping one path prefix for another. ToFileUrl strips the scheme, takes the file path, matches
 * it against this application's package path and checks the remaining entry; a failure at any step
 * gives nullopt. The text is compared as written, and the disk is not touched.
 */
#include "engine/net/PackedAssetUrl.h"

#include "engine/runtime/Application.h"

namespace kiln {

namespace {

// The path of a file:// address as written ("file:///a" and "file://localhost/a" give "/a").
std::optional<std::string_view> FilePathOf(std::string_view url) {
    constexpr std::string_view FILE_SCHEME = "file://";
    if (url.substr(0, FILE_SCHEME.size()) != FILE_SCHEME) return std::nullopt;
    url.remove_prefix(FILE_SCHEME.size());
    if (url.substr(0, 9) == "localhost") url.remove_prefix(9);
    if (url.empty() || url.front() != '/') return std::nullopt;
    return url;
}

bool IsSafeEntry(std::string_view entry) {
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = entry.find('/', start);
        const std::string_view part = entry.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
        if (part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::string PackedAssetUrl::PackagePath() { return Application::dataPath() + std::string(ARCHIVE_FOLDER); }

std::optional<std::string> PackedAssetUrl::ToFileUrl(std::string_view url) {
    if (url.substr(0, SCHEME_PREFIX.size()) != SCHEME_PREFIX) return std::nullopt;
    const std::optional<std::string_view> path = FilePathOf(url.substr(SCHEME_PREFIX.size()));
    if (!path) return std::nullopt;
    std::string package = PackagePath();
    if (package.empty() || package.front() != '/') package.insert(0, "/");   // "file:///" + a relative path
    // The prefix includes the archive folder, so with data path "/app" an address under
    // "/app2!/assets/" does not match.
    if (path->substr(0, package.size()) != package) return std::nullopt;
    const std::string_view entry = path->substr(package.size());
    if (!IsSafeEntry(entry)) return std::nullopt;
    std::string folder = Application::streamingAssetsPath();
    if (folder.empty() || folder.front() != '/') folder.insert(0, "/");
    // The folder is not empty here, since the line above gives it at least "/", so back() is
    // valid.
    if (folder.back() != '/') folder += '/';
    return "file://" + folder + std::string(entry);
}

}  // namespace kiln
