/*
 * Checks how text and JSON from outside are read: a nesting limit that holds for direct parsing
 * and for the asset readers built on it, and whole files returned unchanged. Nested generates JSON
 * of an exact depth, which is used at the limit, one past it and far beyond it. The reader test
 * runs a table of calls, each under its own World and log capture, and compares the logged error.
 */
#include "engine/resources/FileText.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/resources/detail/DataAssetReader.h"
#include "engine/scene/AssetBundle.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace kiln::test {
namespace {

// Arrays and objects alternate, so both kinds count towards the depth. Nested(3) gives
// [{"a":[1]}]; the second loop runs backwards so that each bracket closes the one opened last.
std::string Nested(int levels, const std::string& inner = "1") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += i % 2 ? "{\"a\":" : "[";
    text += inner;
    for (int i = levels - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
    return text;
}

// Depth 512 still parses and 513 does not. Text that is merely broken must report the parser's own
// error instead, so the two failures stay distinguishable.
TEST(FileTextTest, OutsideJsonNestsAtMostTheLimit) {
    Json out;
    std::string error;
    EXPECT_TRUE(ParseJsonText(Nested(kMaxJsonDepth), out, error)) << error;
    EXPECT_FALSE(ParseJsonText(Nested(kMaxJsonDepth + 1), out, error));
    EXPECT_EQ(error, "nesting deeper than 512 levels");
    EXPECT_FALSE(ParseJsonText("{\"a\": [1, 2", out, error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

// A few dozen kilobytes of brackets used to overflow the stack of whichever
// reader walked the tree; each must refuse them with an error naming the file.
TEST(FileTextTest, EveryReaderOfOutsideJsonRefusesDeepNestingNamingTheFile) {
    // Far past the limit, so a reader that recursed before checking the depth would crash rather
    // than fail the test.
    const std::string deep = Nested(40000);
    struct Case {
        const char* what;
        std::function<void()> read;
        // The expected log text, with the file's name and the reason, not just a path.
        const char* file;
    };
    // The data asset and mixer cases wrap the deep value in an otherwise normal outer object, so
    // that nesting inside a member is refused too. Just the bundle case checks a result; the
    // others are judged by the log alone.
    const Case cases[] = {
        {"data asset", [&] { (void)detail::ReadDataAssetText(R"({"type": "X", "fields": {"v": )" + deep + "}}", "Resources/Deep.asset.json"); },
         "Resources/Deep.asset.json: malformed JSON: nesting deeper than 512 levels"},
        {"mixer", [&] { (void)AudioMixer::FromJsonText(R"({"groups": )" + deep + "}", "Audio/Deep"); },
         "AudioMixer 'Audio/Deep': not valid JSON (nesting deeper than 512 levels)"},
        {"animation clip", [&] { (void)AnimationClip::FromJsonText(deep, "Clips/Deep"); },
         "AnimationClip 'Clips/Deep': not valid JSON (nesting deeper than 512 levels)"},
        {"animator controller", [&] { (void)AnimatorController::FromJsonText(deep, "Controllers/Deep"); },
         "AnimatorController 'Controllers/Deep': not valid JSON (nesting deeper than 512 levels)"},
        {"asset bundle", [&] { EXPECT_EQ(AssetBundle::LoadFromMemory(std::string_view(deep), "deep.bundle"), nullptr); },
         "deep.bundle: not an asset bundle: nesting deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        LogCapture log;
        c.read();
        EXPECT_EQ(log.Count(LogType::Error, c.file), 1) << log.Dump();
        log.ExpectErrors();
    }
}

TEST(FileTextTest, WholeFileComesBackByteForByte) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kiln-file-text-test";
    std::filesystem::create_directories(folder);
    // The length 6 is given because the text holds a zero byte, at which a plain C string would
    // end. With the filler it comes to 70006 bytes, including a line break that a text-mode read
    // could alter.
    const std::string binary = std::string("a\0b\r\n\xff", 6) + std::string(70000, 'x');
    for (const std::string& content : {std::string(), std::string("{}"), binary}) {
        const std::string path = (folder / "file.bin").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read.
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        // Old content in the target shows that reading replaces it: for the empty file the result
        // must be empty, not "old".
        std::string read = "old";
        ASSERT_TRUE(ReadWholeFile(path, read));
        EXPECT_EQ(read, content);
    }
    std::string untouched = "old";
    // On failure the target keeps its value, so a caller may hold a default in it.
    EXPECT_FALSE(ReadWholeFile((folder / "missing.bin").string(), untouched));
    EXPECT_EQ(untouched, "old");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kiln::test
