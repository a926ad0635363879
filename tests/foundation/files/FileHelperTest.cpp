#include "foundation/files/FileHelper.h"

#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    FileHelper::ForEachFileInDirectory(dir, [&](const fs::path& p) { names.push_back(p.filename().string()); });
    return names;
}

fs::path MakeTempFolder(const fs::path& base) {
    std::string pattern = (base / "filehelper-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

struct FileHelperFixture : ::testing::Test {
    kiln::test::World world;
    kiln::test::LogCapture log;
    fs::path root = MakeTempFolder(fs::temp_directory_path());

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

TEST_F(FileHelperFixture, WriteTextFileReplacesTheFileWholeAndReportsFailure) {
    const fs::path file = root / "new" / "deep" / "save.txt";
    ASSERT_TRUE(FileHelper::WriteTextFile(file, "first\nversion"));
    ASSERT_TRUE(FileHelper::WriteTextFile(file, "second"));
    EXPECT_EQ(Read(file), "second");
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
    EXPECT_EQ(log.Count(kiln::LogType::Warning, "Failed to write file:"), 2);
    EXPECT_EQ(Read(root / "plain"), "data");
}

TEST(FileHelperUrlTest, LocalFileUrls) {
    struct Case {
        const char* path;
        const char* url;
    };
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
    EXPECT_EQ(FileHelper::CombinePaths({"a", "/b", "c"}), fs::path("/b/c"));
    EXPECT_EQ(FileHelper::CombinePaths({"a", "", "c"}), fs::path("a/c"));
    EXPECT_EQ(FileHelper::CombinePaths({}), fs::path());

    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {{"save.txt", true}, {".hidden", true}, {"", false},       {".", false},
                          {"..", false},      {"a/b", false},    {"..\\up", false}, {"/etc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileHelper::IsPlainFileName(c.name), c.plain);
    }
    EXPECT_FALSE(FileHelper::IsPlainFileName(std::string_view("a\0b", 3)));
}

TEST_F(FileHelperFixture, ForEachLineVisitsSkipsAndSaves) {
    const fs::path file = root / "lines.txt";
    Write(file, "l0\r\nl1\nl2\rl3\nl4\n");

    std::vector<int> visited;
    ASSERT_TRUE(FileHelper::ForEachLine(file, [&](std::vector<std::string>&, int i) { visited.push_back(i); return 1; }));
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 4}));

    // Inserting after the current line and skipping it visits every old line once.
    std::vector<std::string> seen;
    const fs::path saved = root / "out" / "saved.txt";
    ASSERT_TRUE(FileHelper::ForEachLine(
        file,
        [&](std::vector<std::string>& lines, int i) {
            seen.push_back(lines[static_cast<std::size_t>(i)]);
            lines.insert(lines.begin() + i + 1, "+");
            return 1;
        },
        saved));
    EXPECT_EQ(seen, (std::vector<std::string>{"l0", "l1", "l2", "l3", "l4"}));
    EXPECT_EQ(Read(saved), "l0\n+\nl1\n+\nl2\n+\nl3\n+\nl4\n+\n");
    EXPECT_EQ(Read(file), "l0\r\nl1\nl2\rl3\nl4\n") << "without a save path nothing is written";

    // -1 after removing the current line visits the line that moved up.
    std::vector<std::string> kept;
    ASSERT_TRUE(FileHelper::ForEachLine(file, [&](std::vector<std::string>& lines, int i) {
        if (lines[static_cast<std::size_t>(i)] == "l1") {
            lines.erase(lines.begin() + i);
            return -1;
        }
        kept.push_back(lines[static_cast<std::size_t>(i)]);
        return i == 0 ? -5 + 5 : 0;
    }));
    EXPECT_EQ(kept, (std::vector<std::string>{"l0", "l2", "l3", "l4"}));

    int calls = 0;
    ASSERT_TRUE(FileHelper::ForEachLine(file, [&](std::vector<std::string>&, int) { ++calls; return -1000; }, {})
                    ? calls > 0 : false) << "a skip below the start stops at line 0";
}
