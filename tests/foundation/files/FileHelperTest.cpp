/*
 * Checks file helpers against real folders on disk. The fixture gives a test its own temporary
 * root and a log capture. The tests build small trees with Write, run an operation, and then
 * compare contents, names and logged messages. Much of the checking concerns refusals: an
 * operation that answers false must also leave the existing files as they were. Log counts add up
 * within a test, so later expectations include earlier messages that match the same text.
 */
#include "engine/test/World.h"

#include "foundation/files/FileHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as it is, which the line ending checks depend on. A file that cannot be
// opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Lists files without the folders beside them. The order comes from the walk itself, so the exact
// comparisons in these tests rely on the name order that WalksListInNameOrderAndFilter checks.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    FileHelper::ForEachFileInDirectory(dir, [&](const fs::path& p) { names.push_back(p.filename().string()); });
    return names;
}

// mkdtemp replaces the X characters in place, so the pattern has to be a writable string. It
// returns null on failure, which becomes an empty path here.
fs::path MakeTempFolder(const fs::path& base) {
    std::string pattern = (base / "filehelper-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

struct FileHelperFixture : ::testing::Test {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // GoogleTest builds a new fixture object for each test, so this initialiser gives each one a
    // separate folder.
    fs::path root = MakeTempFolder(fs::temp_directory_path());

    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

TEST_F(FileHelperFixture, WriteTextFileReplacesTheFileWholeAndReportsFailure) {
    const fs::path file = root / "new" / "deep" / "save.txt";
    ASSERT_TRUE(FileHelper::WriteTextFile(file, "first\nversion"));
    ASSERT_TRUE(FileHelper::WriteTextFile(file, "second"));
    EXPECT_EQ(Read(file), "second");
    // Names would also show a leftover helper file beside the saved one, so this covers the
    // clean-up as well as the result.
    EXPECT_EQ(Names(file.parent_path()), (std::vector<std::string>{"save.txt"})) << "no temporary file is left";

    // A folder in the way: the write fails and the folder stays as it was.
    const fs::path blocked = root / "blocked";
    Write(blocked / "inside.txt", "keep");
    EXPECT_FALSE(FileHelper::WriteTextFile(blocked, "x"));
    EXPECT_EQ(Read(blocked / "inside.txt"), "keep");
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "Failed to write file:" + blocked.string()), 1);

    // A file where the folder should be: both warnings, and false.
    Write(root / "plain", "data");
    EXPECT_FALSE(FileHelper::WriteTextFile(root / "plain" / "child.txt", "x"));
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "Failed to create directory: " + (root / "plain").string()), 1);
    // Two in total: the first came from the blocked folder above, the second from this write.
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "Failed to write file:"), 2);
    EXPECT_EQ(Read(root / "plain"), "data");
}

TEST(FileHelperUrlTest, LocalFileUrls) {
    struct Case {
        const char* path;
        const char* url;
    };
    // The result has three slashes after the scheme whether or not the path starts with one:
    // "/sdcard/a.txt" brings its own third slash, "C:/x" and "relative/y" get it added.
    const Case cases[] = {
        {"/sdcard/a.txt", "file:///sdcard/a.txt"},
        {"C:/x", "file:///C:/x"},
        {"", "file:///"},
        {"relative/y", "file:///relative/y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileHelper::AddLocalFileUrlScheme(c.path), c.url);
    }
}

TEST(FileHelperPathTest, CombinePathsRestartsAtARootedPart) {
    // The rooted "/b" discards the "a" before it, while an empty part adds nothing, not even a
    // separator.
    EXPECT_EQ(FileHelper::CombinePaths({"a", "/b", "c"}), fs::path("/b/c"));
    EXPECT_EQ(FileHelper::CombinePaths({"a", "", "c"}), fs::path("a/c"));
    EXPECT_EQ(FileHelper::CombinePaths({}), fs::path());

    struct Case {
        const char* name;
        bool plain;
    };
    // A backslash counts as a separator here too, although POSIX allows it inside a file name.
    const Case cases[] = {{"save.txt", true}, {".hidden", true}, {"", false},       {".", false},
                          {"..", false},      {"a/b", false},    {"..\\up", false}, {"/etc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileHelper::IsPlainFileName(c.name), c.plain);
    }
    // The explicit length keeps the part after the zero byte in the view. Built from the bare
    // literal, the name would end at "a" and be accepted.
    EXPECT_FALSE(FileHelper::IsPlainFileName(std::string_view("a\0b", 3)));
}

TEST_F(FileHelperFixture, ForEachLineVisitsSkipsAndSaves) {
    const fs::path file = root / "lines.txt";
    // Mixes the three line endings. The final "\n" ends l4 and does not start a sixth, empty line.
    Write(file, "l0\r\nl1\nl2\rl3\nl4\n");

    std::vector<int> visited;
    ASSERT_TRUE(FileHelper::ForEachLine(file, [&](std::vector<std::string>&, int i) {
        visited.push_back(i);
        return 1;
    }));
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 4}));

    // Inserting after the current line and skipping it visits every old line once.
    std::vector<std::string> seen;
    const fs::path saved = root / "out" / "saved.txt";
    ASSERT_TRUE(FileHelper::ForEachLine(
        file,
        [&](std::vector<std::string>& lines, int i) {
            seen.push_back(lines[static_cast<std::size_t>(i)]);
            // The loop has to follow the growing list: five old lines become ten, and the skip of
            // 1 jumps over the inserted "+".
            lines.insert(lines.begin() + i + 1, "+");
            return 1;
        },
        saved));
    EXPECT_EQ(seen, (std::vector<std::string>{"l0", "l1", "l2", "l3", "l4"}));
    // Saving joins the lines with plain "\n", whatever endings the source had.
    EXPECT_EQ(Read(saved), "l0\n+\nl1\n+\nl2\n+\nl3\n+\nl4\n+\n");
    EXPECT_EQ(Read(file), "l0\r\nl1\nl2\rl3\nl4\n") << "without a save path nothing is written";

    // -1 after removing the current line visits the line that moved up.
    std::vector<std::string> kept;
    ASSERT_TRUE(FileHelper::ForEachLine(file, [&](std::vector<std::string>& lines, int i) {
        if (lines[static_cast<std::size_t>(i)] == "l1") {
            lines.erase(lines.begin() + i);
            // With l1 erased at index 1, l2 moves into its place, and 1 + 1 - 1 = 1 visits it
            // next. Returning 0 would jump over it.
            return -1;
        }
        kept.push_back(lines[static_cast<std::size_t>(i)]);
        return 0;
    }));
    EXPECT_EQ(kept, (std::vector<std::string>{"l0", "l2", "l3", "l4"}));

    // A skip back past the start restarts at line 0; a huge skip ends the walk.
    visited.clear();
    bool wentBack = false;
    ASSERT_TRUE(FileHelper::ForEachLine(file, [&](std::vector<std::string>&, int i) {
        visited.push_back(i);
        if (i == 2 && !wentBack) {
            wentBack = true;
            return -10;
        }
        return i == 3 ? 2147483647 : 0;
    }));
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2, 3}));

    EXPECT_FALSE(FileHelper::ForEachLine(root / "missing.txt", {}));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Failed to read file: " + (root / "missing.txt").string()), 1);
    Write(root / "plain.txt", "a");
    // The read succeeds and the save cannot, because plain.txt is a file and cannot hold a folder
    // entry. The result covers both halves.
    EXPECT_FALSE(FileHelper::ForEachLine(root / "plain.txt", {}, root / "plain.txt" / "under-a-file.txt"))
        << "a failed save is reported";
}

TEST_F(FileHelperFixture, SafeFileOperationsAnswerFalseInsteadOfFailing) {
    Write(root / "a.txt", "A");
    Write(root / "b.txt", "B");
    EXPECT_FALSE(FileHelper::SafeCopyFile(root / "a.txt", root / "b.txt")) << "never overwrites";
    EXPECT_EQ(Read(root / "b.txt"), "B");
    // The copies folder does not exist yet, so the copy has to create it. The move into "moved"
    // below needs the same.
    EXPECT_TRUE(FileHelper::SafeCopyFile(root / "a.txt", root / "copies" / "a.txt"));
    EXPECT_EQ(Read(root / "copies" / "a.txt"), "A");
    EXPECT_FALSE(FileHelper::SafeCopyFile(root / "none.txt", root / "c.txt"));

    EXPECT_FALSE(FileHelper::SafeMoveFile(root / "a.txt", root / "b.txt"));
    EXPECT_EQ(Read(root / "a.txt"), "A");
    EXPECT_TRUE(FileHelper::SafeMoveFile(root / "a.txt", root / "moved" / "a.txt"));
    EXPECT_FALSE(fs::exists(root / "a.txt"));
    EXPECT_FALSE(FileHelper::SafeMoveFile(root / "copies", root / "folder-as-file")) << "folders are not files";

    EXPECT_TRUE(FileHelper::SafeDeleteFile(root / "b.txt"));
    EXPECT_TRUE(FileHelper::SafeDeleteFile(root / "b.txt")) << "a missing file is no error";
    // Deleting a file must not remove a folder, even though a missing path counts as success.
    EXPECT_FALSE(FileHelper::SafeDeleteFile(root / "copies"));
    EXPECT_TRUE(fs::exists(root / "copies" / "a.txt"));

    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(root / "copies", false)) << "not empty";
    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(root / "moved" / "a.txt", true)) << "a file";
    // Unlike a missing file, a missing folder answers false.
    EXPECT_FALSE(FileHelper::SafeDeleteDirectory(root / "nowhere", true));
    EXPECT_TRUE(FileHelper::SafeDeleteDirectory(root / "copies", true));
    EXPECT_FALSE(fs::exists(root / "copies"));
}

TEST_F(FileHelperFixture, SafeMoveDirectoryReplacesTheTargetOnlyOnSuccess) {
    Write(root / "src" / "new.txt", "new");
    Write(root / "src" / "sub" / "deep.txt", "deep");
    Write(root / "dst" / "old.txt", "old");
    ASSERT_TRUE(FileHelper::SafeMoveDirectory(root / "src", root / "dst"));
    EXPECT_FALSE(fs::exists(root / "src"));
    EXPECT_EQ(Names(root / "dst"), (std::vector<std::string>{"new.txt"})) << "replaced, not merged";
    EXPECT_EQ(Read(root / "dst" / "sub" / "deep.txt"), "deep");
    std::vector<std::string> siblings;
    // Looks at the neighbours of the target, where a folder set aside during the swap would be
    // visible.
    FileHelper::ForEachSubDirectory(root, [&](const fs::path& p) { siblings.push_back(p.filename().string()); });
    EXPECT_EQ(siblings, (std::vector<std::string>{"dst"})) << "the old target is gone, nothing set aside is left";

    Write(root / "again" / "again.txt", "again");
    // Appending "" ends the path with a separator, which makes its filename() empty. Code that
    // takes the folder's name from there has to cope with that.
    ASSERT_TRUE(FileHelper::SafeMoveDirectory(root / "again" / "", root / "dst" / "")) << "trailing separators name the folders";
    EXPECT_EQ(Names(root / "dst"), (std::vector<std::string>{"again.txt"}));
    // The first move used up the source, so it is rebuilt to give dst the two files that the
    // refusals below must preserve.
    Write(root / "src" / "new.txt", "new");
    Write(root / "src" / "sub" / "deep.txt", "deep");
    ASSERT_TRUE(FileHelper::SafeMoveDirectory(root / "src", root / "dst"));

    // Refused moves leave both folders as they were.
    struct Case {
        const char* name;
        fs::path from;
        fs::path to;
    };
    Write(root / "file.txt", "f");
    // The dangerous rows are those where source and target overlap. Clearing dst to make room for
    // dst/sub, for example, would delete the source along with it.
    const Case cases[] = {
        {"missing source", root / "absent", root / "dst"},
        {"onto itself", root / "dst", root / "dst"},
        {"into itself", root / "dst", root / "dst" / "sub" / "inner"},
        {"onto its own ancestor", root / "dst" / "sub", root / "dst"},
        {"onto a file", root / "dst" / "sub", root / "file.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FileHelper::SafeMoveDirectory(c.from, c.to));
        EXPECT_EQ(Read(root / "dst" / "new.txt"), "new");
        EXPECT_EQ(Read(root / "dst" / "sub" / "deep.txt"), "deep");
        EXPECT_EQ(Read(root / "file.txt"), "f");
    }
}

TEST_F(FileHelperFixture, MovesAcrossDevicesCopyThenDelete) {
    // On Linux this is usually a memory file system, separate from the temporary folder. A plain
    // rename cannot cross file systems, so the helpers have to copy and then delete.
    const fs::path other = "/dev/shm";
    struct stat a {
    }, b{};
    // The device numbers are compared after both stat calls have succeeded, because a failed call
    // leaves nothing useful in its structure.
    if (::stat(root.c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    const fs::path far = MakeTempFolder(other);
    ASSERT_FALSE(far.empty());
    Write(root / "src" / "x.txt", "x");
    Write(far / "dst" / "old.txt", "old");
    Write(root / "single.txt", "s");
    const bool folderMoved = FileHelper::SafeMoveDirectory(root / "src", far / "dst");
    const bool fileMoved = FileHelper::SafeMoveFile(root / "single.txt", far / "single.txt");
    // Results are collected first and the far folder is removed before they are checked, since
    // TearDown cleans up root alone.
    const std::vector<std::string> names = Names(far / "dst");
    const std::string moved = Read(far / "single.txt");
    std::error_code ec;
    fs::remove_all(far, ec);
    EXPECT_TRUE(folderMoved);
    EXPECT_TRUE(fileMoved);
    EXPECT_EQ(names, (std::vector<std::string>{"x.txt"}));
    EXPECT_EQ(moved, "s");
    EXPECT_FALSE(fs::exists(root / "src"));
    EXPECT_FALSE(fs::exists(root / "single.txt"));
}

TEST_F(FileHelperFixture, SafeMoveDirectoryContentsKeepsTakenFileNames) {
    Write(root / "src" / "a.txt", "new a");
    Write(root / "src" / "b.txt", "b");
    Write(root / "src" / "sub" / "s.txt", "s");
    Write(root / "dst" / "a.txt", "old a");
    Write(root / "dst" / "sub" / "other.txt", "o");
    // One taken name makes the result false but does not stop the rest: b.txt and sub still move,
    // and both versions of a.txt stay where they were.
    EXPECT_FALSE(FileHelper::SafeMoveDirectoryContents(root / "src", root / "dst")) << "a.txt could not move";
    EXPECT_EQ(Read(root / "dst" / "a.txt"), "old a");
    EXPECT_EQ(Read(root / "src" / "a.txt"), "new a");
    EXPECT_EQ(Read(root / "dst" / "b.txt"), "b");
    // Files and folders differ here: a taken file name is kept, while an existing folder is
    // replaced whole, so other.txt is gone.
    EXPECT_EQ(Names(root / "dst" / "sub"), (std::vector<std::string>{"s.txt"}));
    // A missing source counts as nothing to move, so the answer is true and no target folder is
    // created.
    EXPECT_TRUE(FileHelper::SafeMoveDirectoryContents(root / "absent", root / "dst2"));
    EXPECT_FALSE(fs::exists(root / "dst2"));
}

TEST_F(FileHelperFixture, DirectoryCopyFiltersAndStaysInsideTheDestination) {
    Write(root / "src" / "keep.txt", "k");
    Write(root / "src" / "skip.log", "s");
    Write(root / "src" / "escape.txt", "e");
    Write(root / "src" / "sub" / "inner.txt", "i");
    Write(root / "dst" / "keep.txt", "overwritten");
    // The filter can drop a file by returning false or rename it through the reference. A drop is
    // no failure, whereas a new name that leads out of the destination is refused and makes the
    // copy return false.
    const FileHelper::DDirectoryCopyFilter filter = [](std::string& name) {
        if (name == "skip.log") return false;
        if (name == "escape.txt")
            name = "../escaped.txt";
        else
            name = "c_" + name;
        return true;
    };
    EXPECT_FALSE(FileHelper::DirectoryCopy(root / "src", root / "dst", true, filter));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "DirectoryCopy: refused the name \"../escaped.txt\""), 1);
    EXPECT_FALSE(fs::exists(root / "escaped.txt"));
    // keep.txt is the file that was there before. The copy arrived as c_keep.txt, so nothing
    // overwrote it.
    EXPECT_EQ(Names(root / "dst"), (std::vector<std::string>{"c_keep.txt", "keep.txt"}));
    // The filter also applies to files in subfolders, while the folder name itself gets no prefix.
    EXPECT_EQ(Read(root / "dst" / "sub" / "c_inner.txt"), "i");

    ASSERT_TRUE(FileHelper::DirectoryCopy(root / "src", root / "plain", false));
    EXPECT_EQ(Names(root / "plain"), (std::vector<std::string>{"escape.txt", "keep.txt", "skip.log"}));
    EXPECT_FALSE(fs::exists(root / "plain" / "sub"));
    ASSERT_TRUE(FileHelper::DirectoryCopy(root / "src", root / "dst", false));
    EXPECT_EQ(Read(root / "dst" / "keep.txt"), "k") << "copies overwrite";

    // A recursive copy into its own source would keep meeting the files it had just written, so it
    // is refused before the target folder is created.
    EXPECT_FALSE(FileHelper::DirectoryCopy(root / "src", root / "src" / "sub" / "copy", true));
    EXPECT_EQ(log.Count(kiln::LogType::Error, "is inside the source"), 1);
    EXPECT_FALSE(fs::exists(root / "src" / "sub" / "copy"));
    EXPECT_TRUE(FileHelper::DirectoryCopy(root / "absent", root / "nothing", true));
    EXPECT_FALSE(fs::exists(root / "nothing"));
}

TEST_F(FileHelperFixture, WalksListInNameOrderAndFilter) {
    // Created out of order, so the sorted results below do not simply repeat the order of
    // creation.
    for (const char* name : {"c.txt", "a.txt", "b.dat"}) Write(root / name, name);
    fs::create_directories(root / "z");
    fs::create_directories(root / "y");
    std::vector<std::string> files;
    FileHelper::ForEachFileInDirectory(
        root, [&](const fs::path& p) { files.push_back(p.filename().string()); },
        [](const fs::path& p) { return p.extension() == ".txt"; });
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "c.txt"}));
    std::vector<std::string> folders;
    FileHelper::ForEachSubDirectory(root, [&](const fs::path& p) { folders.push_back(p.filename().string()); });
    EXPECT_EQ(folders, (std::vector<std::string>{"y", "z"}));
    // The callback fails the test if it runs at all, so a missing folder has to be walked as an
    // empty one.
    FileHelper::ForEachFileInDirectory(root / "absent", [&](const fs::path&) { FAIL(); });
}

}  // namespace
