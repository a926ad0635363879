/*
 * Writes, reads, walks, moves and copies files and folders for the rest of the program, reporting
 * trouble as false results. The unnamed namespace holds the building blocks: sorted listings,
 * link-aware type tests, whole-file replacement and moves that survive a device boundary. The
 * public methods check their arguments, create missing parent folders and then combine those
 * blocks, so a change to one block reaches several methods. No state is kept between calls. Within
 * a call the order matters: data reaches the disk before a rename makes it visible, and a source
 * is deleted only after its copy is complete.
 */
#include "foundation/files/FileHelper.h"

#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "[FileHelper] ";

enum class eEntryKind { Files, Folders };

// Direct entries of a folder in name order; folder symlinks count as folders
// only when `followFolderLinks` is set.
std::vector<fs::path> ListEntries(const fs::path& dir, eEntryKind kind, bool followFolderLinks = true) {
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A folder that cannot be opened gives an empty list, so callers cannot tell it from an empty
    // folder.
    if (ec) return entries;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        const bool isFolder =
            followFolderLinks ? entry.is_directory(typeError) : entry.is_directory(typeError) && !entry.is_symlink(typeError);
        const bool isFile = entry.is_regular_file(typeError);
        if ((kind == eEntryKind::Files && isFile) || (kind == eEntryKind::Folders && isFolder)) entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return entries;
}

// Looks at the entry itself and not at what a link points to: a symlink to a folder is not a
// folder here. The walks, moves and deletes that start with this test therefore refuse such a link
// as their root.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// A symlink counts as present even when its target is gone, because the name is taken either way.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A bare name such as "a.txt" has no parent part and needs no folder, hence the early true.
// Folders that already exist are no error.
bool CreateParentOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    return !ec;
}

// write() may take fewer bytes than offered, so the written part is cut off the front and the rest
// is tried again. With 10 bytes of which 4 are accepted, the next pass offers the last 6. A signal
// that interrupts the call before anything is written just repeats it.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The data goes to a fresh temporary file beside the target, is flushed to
// disk, and then replaces the file in one rename: a reader sees the old
// content or the new, never half.
bool WriteReplacing(const fs::path& filePath, std::string_view data) {
    if (filePath.empty() || !filePath.has_filename()) return false;
    std::string temporary = filePath.string() + ".tmp-XXXXXX";
    // mkstemp replaces the six X characters in the string itself, so `temporary` holds the real
    // name from here on. The file must sit beside the target because a rename works only within
    // one file system.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp makes the file readable by its owner alone, so the mode is widened first. The flush
    // has to come before the rename; otherwise a crash could leave the new name pointing at data
    // that never reached the disk.
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    // close() stands on the left of && so that the descriptor is released even after an earlier
    // failure. Its own error counts too, since a delayed write error can surface here.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        std::error_code ec;
        fs::rename(temporary, filePath, ec);
        ok = !ec;
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

// "dst/" names the folder "dst".
fs::path WithoutTrailingSeparator(const fs::path& path) { return path.has_filename() ? path : path.parent_path(); }

// True also when both paths are the same. Links and ".." are resolved for the parts that exist, so
// a target not yet created can be tested. The comparison goes part by part: "/x/ab" is not inside
// "/x/a", although its text starts the same way. A path that cannot be resolved answers false.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec) return false;
    auto [endB, endA] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return endB == b.end();  // every part of the outer folder starts the inner one
}

// A free sibling name for setting `path` aside.
fs::path SiblingName(const fs::path& path, const char* suffix) {
    // Tries "dst.old", then "dst.old1", "dst.old2" and so on until a name is free. The suffix is
    // glued to the text of the path, so the path must not end in a separator: "dst/" would give
    // "dst/.old", a name inside the folder.
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = path;
        candidate += suffix;
        if (attempt > 0) candidate += std::to_string(attempt);
        if (!Exists(candidate)) return candidate;
    }
}

bool CopyFolderTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Links are recreated as links, not followed, so the copy neither pulls in content from
    // outside the tree nor runs around a link loop.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
}

// Moves a folder to a free place; across devices by copy and delete. A copy
// whose source cannot be deleted afterwards stays (nothing is lost) and the
// move reports false.
bool MoveFolderToFreePlace(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    // The copy grows under a ".part" name beside the target, on the target's device. The final
    // name therefore appears in a single rename, with the whole tree behind it.
    const fs::path partial = SiblingName(to, ".part");
    if (!CopyFolderTree(from, partial)) {
        fs::remove_all(partial, ec);
        return false;
    }
    fs::rename(partial, to, ec);
    if (ec) {
        fs::remove_all(partial, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return !ec;
}

// Splits at "\n", "\r" or "\r\n", the pair counting once. For "a\r\nb\n" the "\r" at index 1 ends
// "a" and skips the "\n", so the next line starts at 3; the "\n" at 4 ends "b" and moves the start
// to 5, the text's length, so no empty line is added.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool ReadWholeFile(const fs::path& path, std::string& outText) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file marks the output stream as failed, not `in`, so testing the input alone lets
    // an empty file through as empty text. `outText` is untouched on failure.
    if (in.bad()) return false;
    outText = buffer.str();
    return true;
}

}  // namespace

bool FileHelper::WriteTextFile(const fs::path& filePath, std::string_view fileData) {
    const fs::path folder = filePath.parent_path();
    if (!folder.empty() && !CreateParentOf(filePath)) kiln::Debug::LogWarning("Failed to create directory: " + folder.string());
    if (WriteReplacing(filePath, fileData)) return true;
    kiln::Debug::LogWarning("Failed to write file:" + filePath.string());
    return false;
}

void FileHelper::ForEachFileInDirectory(const fs::path& dirPath, const DPathAction& action, const DPathMatch& match) {
    if (!action || !IsFolder(dirPath)) return;
    // The list is complete before the first call, so the action may delete or add entries without
    // disturbing the walk.
    ForEachFile(ListEntries(dirPath, eEntryKind::Files), action, match);
}

void FileHelper::ForEachFile(const std::vector<fs::path>& files, const DPathAction& action, const DPathMatch& match) {
    if (!action) return;
    for (const fs::path& file : files)
        if (!match || match(file)) action(file);
}

void FileHelper::ForEachSubDirectory(const fs::path& dirPath, const DPathAction& action, const DPathMatch& match) {
    if (!action || !IsFolder(dirPath)) return;
    ForEachDirectory(ListEntries(dirPath, eEntryKind::Folders), action, match);
}

void FileHelper::ForEachDirectory(const std::vector<fs::path>& directories, const DPathAction& action, const DPathMatch& match) {
    ForEachFile(directories, action, match);
}

std::string FileHelper::AddLocalFileUrlScheme(std::string_view absolutePath) {
    if (absolutePath.empty()) return "file:///";
    if (absolutePath.front() == '/') return "file://" + std::string(absolutePath);
    return "file:///" + std::string(absolutePath);
}

bool FileHelper::ForEachLine(const fs::path& filePath, const DForEachLineAction& lineAction, const fs::path& saveFilePath) {
    std::string text;
    if (!ReadWholeFile(filePath, text)) {
        kiln::Debug::LogError("Failed to read file: " + filePath.string());
        return false;
    }
    std::vector<std::string> lines = SplitLines(text);
    if (lineAction) {
        // 64-bit steps: a huge skip from the action must not overflow.
        std::int64_t i = 0;
        // The size is read again on each pass because the action may grow or shrink the list.
        while (i < static_cast<std::int64_t>(lines.size())) {
            const int skip = lineAction(lines, static_cast<int>(i));
            // From index 4 a result of 0 goes to 5, 2 goes to 7, and -1 stays at 4. Anything below
            // that steps back, stopping at 0.
            i = std::max<std::int64_t>(0, i + static_cast<std::int64_t>(skip) + 1);
        }
    }
    if (saveFilePath.empty()) return true;
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return CreateParentOf(saveFilePath) && WriteReplacing(saveFilePath, out);
}

fs::path FileHelper::CombinePaths(const std::vector<fs::path>& paths) {
    fs::path result;
    for (const fs::path& part : paths)
        if (!part.empty()) result /= part;  // operator/ restarts at a rooted part
    return result;
}

bool FileHelper::IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // before that character.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// A link to a folder is deleted as a link and its target stays, since neither test below follows
// links.
bool FileHelper::SafeDeleteFile(const fs::path& file) {
    if (!Exists(file)) return true;
    if (IsFolder(file)) return false;
    std::error_code ec;
    fs::remove(file, ec);
    return !ec;
}

bool FileHelper::SafeDeleteDirectory(const fs::path& dir, bool recursive) {
    if (!IsFolder(dir)) return false;
    std::error_code ec;
    if (recursive)
        fs::remove_all(dir, ec);
    else
        fs::remove(dir, ec);
    return !ec;
}

bool FileHelper::SafeCopyFile(const fs::path& fromFile, const fs::path& toFile) {
    if (!CreateParentOf(toFile)) return false;
    std::error_code ec;
    // Without an overwrite option, an existing target makes copy_file report an error.
    return fs::copy_file(fromFile, toFile, fs::copy_options::none, ec) && !ec;
}

bool FileHelper::SafeMoveFile(const fs::path& fromFile, const fs::path& toFile) {
    std::error_code ec;
    // The target is tested up front because a POSIX rename silently replaces an existing file. A
    // source that is itself a symlink is refused.
    if (!fs::is_regular_file(fs::symlink_status(fromFile, ec)) || Exists(toFile)) return false;
    if (!CreateParentOf(toFile)) return false;
    fs::rename(fromFile, toFile, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    if (!fs::copy_file(fromFile, toFile, fs::copy_options::none, ec) || ec) return false;
    fs::remove(fromFile, ec);
    if (!ec) return true;
    fs::remove(toFile, ec);  // the source stays: undo the copy
    return false;
}

bool FileHelper::SafeMoveDirectory(const fs::path& fromDirName, const fs::path& toDirName) {
    // Trailing separators go first, since the sibling names made later are built by appending to
    // the path.
    const fs::path fromDir = WithoutTrailingSeparator(fromDirName);
    const fs::path toDir = WithoutTrailingSeparator(toDirName);
    if (!IsFolder(fromDir) || toDir.empty()) return false;
    const bool replacing = Exists(toDir);
    if (replacing && !IsFolder(toDir)) return false;
    if (IsInside(toDir, fromDir)) return false;  // onto itself or into itself
    // Moving "/a/b" onto "/a" would first set "/a" aside and carry the source away with it.
    if (IsInside(fromDir, toDir)) return false;  // would replace its own ancestor
    if (!CreateParentOf(toDir)) return false;

    fs::path setAside;
    std::error_code ec;
    if (replacing) {
        setAside = SiblingName(toDir, ".old");
        fs::rename(toDir, setAside, ec);
        if (ec) return false;
    }
    const bool moved = MoveFolderToFreePlace(fromDir, toDir);
    if (replacing) {
        // The target can exist even though the move reported false: the copy across devices was
        // finished but the source could not be fully deleted. The new folder is then the whole
        // one, so the old target is dropped instead of put back.
        if (moved || Exists(toDir))
            fs::remove_all(setAside, ec);
        else
            fs::rename(setAside, toDir, ec);
    }
    return moved;
}

bool FileHelper::SafeMoveDirectoryContents(const fs::path& sourceDirName, const fs::path& destDirName) {
    if (!IsFolder(sourceDirName)) return true;
    std::error_code ec;
    fs::create_directories(destDirName, ec);
    if (ec) return false;
    // In both loops the move stands left of &&, so one failure does not stop the remaining entries
    // from being tried.
    bool allMoved = true;
    for (const fs::path& file : ListEntries(sourceDirName, eEntryKind::Files))
        allMoved = SafeMoveFile(file, destDirName / file.filename()) && allMoved;
    for (const fs::path& folder : ListEntries(sourceDirName, eEntryKind::Folders, false))
        allMoved = SafeMoveDirectory(folder, destDirName / folder.filename()) && allMoved;
    return allMoved;
}

bool FileHelper::DirectoryCopy(const fs::path& sourceDirName, const fs::path& destDirName, bool copySubDirs,
                               const DDirectoryCopyFilter& filter) {
    if (!IsFolder(sourceDirName)) return true;
    std::error_code ec;
    // A destination below the source is allowed when only direct files are copied, because the
    // walk never enters it. The source folder itself is refused in both cases.
    if (IsInside(destDirName, sourceDirName) && (copySubDirs || fs::equivalent(sourceDirName, destDirName, ec))) {
        kiln::Debug::LogError(std::string(kLogTag) + "DirectoryCopy: the destination " + destDirName.string() +
                              " is inside the source " + sourceDirName.string());
        return false;
    }
    // Listed before anything is created, so the copy never sees itself.
    const std::vector<fs::path> files = ListEntries(sourceDirName, eEntryKind::Files);
    // Links to folders are left out, so a link pointing back up the tree cannot make the recursion
    // endless.
    const std::vector<fs::path> folders =
        copySubDirs ? ListEntries(sourceDirName, eEntryKind::Folders, false) : std::vector<fs::path>();
    fs::create_directories(destDirName, ec);
    if (ec) {
        kiln::Debug::LogError(std::string(kLogTag) + "DirectoryCopy: cannot create " + destDirName.string() + ": " +
                              ec.message());
        return false;
    }
    bool ok = true;
    for (const fs::path& file : files) {
        // The filter gets its own copy of the name and may change it; `file` still names the
        // source. The name is checked after the filter has run, because the changed name decides
        // where the copy lands.
        std::string name = file.filename().string();
        if (filter && !filter(name)) continue;
        if (!IsPlainFileName(name)) {
            kiln::Debug::LogError(std::string(kLogTag) + "DirectoryCopy: refused the name \"" + name + "\" for " + file.string() +
                                  ": it would leave " + destDirName.string());
            ok = false;
            continue;
        }
        const fs::path target = destDirName / name;
        if (!fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec) || ec) {
            kiln::Debug::LogError(std::string(kLogTag) + "DirectoryCopy: failed to copy " + file.string() + " to " +
                                  target.string() + ": " + ec.message());
            return false;
        }
    }
    for (const fs::path& folder : folders)
        if (!DirectoryCopy(folder, destDirName / folder.filename(), true, filter)) return false;
    return ok;
}
