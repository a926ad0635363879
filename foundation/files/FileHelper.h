#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// File-system helpers with the program's conventions: writes that create
/// their folder first and replace files whole, "safe" forms that answer false
/// instead of failing loudly, folder walks with filters, line-by-line
/// rewriting, and the local-file URL form of a path.
///
/// Paths are host paths (std::filesystem). Folder walks go in name order
/// (byte-wise), so a run repeats on every host. Nothing here throws: errors
/// become false results and, where stated, log lines. Main thread only; the
/// calls block while the file system works.
class FileHelper final {
public:
    FileHelper() = delete;

    /// Gets the whole list of lines (which it may change) and the current
    /// index; returns how many further lines to skip (0: go to the next line).
    using DForEachLineAction = std::function<int(std::vector<std::string>& lines, int lineIdx)>;
    /// Decides whether a file is copied; may change the name it is copied
    /// under.
    using DDirectoryCopyFilter = std::function<bool(std::string& fileName)>;
    using DPathAction = std::function<void(const std::filesystem::path& path)>;
    using DPathMatch = std::function<bool(const std::filesystem::path& path)>;

    /// Writes `fileData` as the whole content of `filePath`. A missing folder
    /// is created first (failure: the warning "Failed to create directory: "
    /// + folder, and the write is still tried). The text goes to a temporary
    /// file beside the target, which then replaces the target in one rename,
    /// so a failed or interrupted write leaves the old file whole. Failure:
    /// the warning "Failed to write file:" + path and false.
    [[nodiscard]] static bool WriteTextFile(const std::filesystem::path& filePath, std::string_view fileData);

    /// Calls `action` for each file directly in the folder (no subfolders)
    /// that `match` (when given) accepts. Nothing for a missing folder.
    static void ForEachFileInDirectory(const std::filesystem::path& dirPath, const DPathAction& action,
                                       const DPathMatch& match = {});
    static void ForEachFile(const std::vector<std::filesystem::path>& files, const DPathAction& action,
                            const DPathMatch& match = {});
    /// The same for each direct subfolder.
    static void ForEachSubDirectory(const std::filesystem::path& dirPath, const DPathAction& action,
                                    const DPathMatch& match = {});
    static void ForEachDirectory(const std::vector<std::filesystem::path>& directories, const DPathAction& action,
                                 const DPathMatch& match = {});

    /// "file:///" for an empty path; "file://" + path when it starts with "/";
    /// otherwise "file:///" + path ("C:/x" gives "file:///C:/x").
    static std::string AddLocalFileUrlScheme(std::string_view absolutePath);

    /// Reads every line of `filePath` ("\n", "\r\n" or "\r" end a line; a last
    /// line end adds no empty line), then, when `lineAction` is given, runs
    /// i = 0; while i < count: i += lineAction(lines, i) + 1 (the action may
    /// insert, remove or change lines; -1 visits the same index again, after
    /// removing its line; i never goes below 0). When `saveFilePath` is not empty, writes the
    /// lines there, each followed by "\n", replacing the file (as
    /// WriteTextFile, without its warnings). A read failure logs the error
    /// "Failed to read file: " + path and gives false; a save failure gives
    /// false without a log.
    [[nodiscard]] static bool ForEachLine(const std::filesystem::path& filePath, const DForEachLineAction& lineAction,
                                          const std::filesystem::path& saveFilePath = {});

    /// The parts joined with the host's separator, left to right; a rooted
    /// part starts the result again ("a", "/b", "c" gives "/b/c"). Callers
    /// that build a path from outside input check each part first
    /// (IsPlainFileName).
    static std::filesystem::path CombinePaths(const std::vector<std::filesystem::path>& paths);

    /// True for a name that stays inside its folder: not empty, not "." or
    /// "..", no '/', '\\' or NUL.
    static bool IsPlainFileName(std::string_view name);

    /// Deletes the file; true, also when there was none. False for a folder or
    /// on any error.
    static bool SafeDeleteFile(const std::filesystem::path& file);
    /// Deletes the folder (with its contents when `recursive`; otherwise only
    /// when empty); false for a missing folder, a file, or any error.
    static bool SafeDeleteDirectory(const std::filesystem::path& dir, bool recursive);
    /// Creates the folder of `toFile` and copies; never overwrites (an
    /// existing target is an error). True on success.
    static bool SafeCopyFile(const std::filesystem::path& fromFile, const std::filesystem::path& toFile);
    /// Creates the folder of `toFile` and moves the file, across devices too
    /// (copy, then delete the source); an existing target is an error.
    static bool SafeMoveFile(const std::filesystem::path& fromFile, const std::filesystem::path& toFile);
    /// Moves the folder to `toDir`, replacing (not merging) a folder already
    /// there. The old target is only set aside until the move has succeeded,
    /// then deleted; on failure it is put back. Across devices the folder is
    /// copied, then the source deleted. False on any error, for a missing
    /// source, for a target that is a file, or for a target inside the source.
    static bool SafeMoveDirectory(const std::filesystem::path& fromDir, const std::filesystem::path& toDir);
    /// Moves each file of the source folder with SafeMoveFile (a name already
    /// taken in the destination stays where it is) and each subfolder with
    /// SafeMoveDirectory (replacing one of the same name). Nothing for a
    /// missing source. True when everything moved.
    static bool SafeMoveDirectoryContents(const std::filesystem::path& sourceDirName, const std::filesystem::path& destDirName);

    /// Copies the files of the folder into `destDirName` (created when
    /// missing), overwriting; with `filter`, only files it accepts, under the
    /// name it leaves. A name the filter turns into one that would leave the
    /// destination (IsPlainFileName) is refused with an error and the file is
    /// skipped. With `copySubDirs` the subfolders follow, recursively, with the
    /// same filter. Nothing for a missing source (true). A destination inside
    /// the source, or a copy error, logs an error naming the file and gives
    /// false; files copied before it stay.
    [[nodiscard]] static bool DirectoryCopy(const std::filesystem::path& sourceDirName, const std::filesystem::path& destDirName,
                                            bool copySubDirs, const DDirectoryCopyFilter& filter = {});
};
