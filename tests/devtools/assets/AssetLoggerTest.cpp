/*
 * Creates small assets with known sizes, takes snapshots of them and compares the text reports
 * with exact lines. Totals are looked up as whole lines of the report, while records are read from
 * the section of their kind through helpers that split the text. The difference tests save a
 * snapshot under an index, change the assets or leave them alone, and then ask for the difference
 * with that index. The last tests cover the number formatting and the report file, which needs a
 * world with a fixed clock.
 */
#include "devtools/assets/AssetLogger.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Snapshot = AssetLogger::Snapshot;

// Empty lines are kept as empty strings, since Section finds the end of a section by one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Compares whole lines, so the padding inside the expected text counts too.
bool HasLine(const std::string& report, const std::string& line) {
    for (const std::string& l : Lines(report))
        if (l == line) return true;
    return false;
}

// The record lines of one kind's section.
std::vector<std::string> Section(const std::string& report, const std::string& kind) {
    const std::vector<std::string> lines = Lines(report);
    const std::string header = "---------------------------- " + kind + " ----------------------------";
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != header) continue;
        // Starts two lines below the header, leaving out the line directly under it, and stops at
        // the first empty line. A kind without a header or without records gives an empty list.
        for (std::size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j) out.push_back(lines[j]);
    }
    return out;
}

class AssetLoggerTest : public ::testing::Test {
protected:
    // Built anew for each test, before its body runs. The exact record lists below hold only if a
    // test sees no textures or clips but its own.
    kiln::test::World world;
};

TEST_F(AssetLoggerTest, AlikeTexturesShareARecordAndCountTwiceInTheTotal) {
    kiln::Texture2D::Create(4, 4, kiln::TextureFormat::RGBA32, "Tile");
    kiln::Texture2D::Create(4, 4, kiln::TextureFormat::RGBA32, "Tile");
    kiln::Texture2D::Create(4, 4, kiln::TextureFormat::RGB24, "Tile");   // another format: its own record
    kiln::Texture2D::Create(2, 2, kiln::TextureFormat::RGBA32, "");
    // RGBA32 takes 4 bytes a pixel and RGB24 takes 3, so the total is 64 + 64 + 48 + 16 = 192
    // bytes. A record line shows the size of one texture, not of its group: "2 x 64.0 B".
    // Comparing the whole list also fixes the order of the records.
    const std::string report = AssetLogger::CreateSnapshot()->ToString();
    EXPECT_TRUE(HasLine(report, "Texture:         4 ( 192.0 B )")) << report;
    EXPECT_EQ(Section(report, "Texture"),
              (std::vector<std::string>{
                  "  2 x   64.0 B  Texture2D         4*4    format: RGBA32         name: Tile",
                  "  1 x   48.0 B  Texture2D         4*4    format: RGB24          name: Tile",
                  "  1 x   16.0 B  Texture2D         2*2    format: RGBA32         name: [no name]",
              }));
}

TEST_F(AssetLoggerTest, RecordLinesOfEveryKind) {
    // 1500 samples at 1000 Hz last 1.5 s. With 2 channels and 4 bytes a sample they take 12,000
    // bytes, and 12,000 / 1024 gives the 11.7 KB expected below.
    kiln::AudioClip::Create("Beep", 1500, 2, 1000);
    kiln::Mesh* mesh = kiln::Mesh::Create("Blob");
    mesh->SetSubMeshCount(2);
    kiln::Material* material = kiln::Material::Create("Unlit/Color", "Paint");
    ASSERT_NE(kiln::Shader::Find("Unlit/Color"), nullptr);
    const std::string report = AssetLogger::CreateSnapshot()->ToString();
    const std::vector<std::string> audio = Section(report, "AudioClip");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0], "  1 x   11.7 KB length: 1.5    channels: 2 loadType: DecompressOnLoad   name: Beep");
    EXPECT_NE(report.find(" vertexCount: 0     subMeshCount: 2    name: Blob"), std::string::npos) << report;
    // The pass count is read from the material, so the test does not depend on how many passes the
    // shader has.
    const std::string paintLine = "passCount: " + std::to_string(material->passCount()) + "  name: Paint";
    bool found = false;
    // The shader name must end the line. The length test comes first because substr throws when
    // its start, the line's size minus the 20 characters of the suffix, wraps below zero.
    for (const std::string& line : Section(report, "Material"))
        found = found || (line.find(paintLine) != std::string::npos && line.size() > 50 &&
                          line.substr(line.size() - std::string(" shader: Unlit/Color").size()) == " shader: Unlit/Color");
    EXPECT_TRUE(found) << report;
    bool hasUnlit = false;
    for (const std::string& line : Section(report, "Shader")) hasUnlit = hasUnlit || line.find("name: Unlit/Color") != std::string::npos;
    EXPECT_TRUE(hasUnlit) << report;
}

TEST_F(AssetLoggerTest, AudioClipsAreOrderedByLengthNotMemory) {
    kiln::AudioClip::Create("Short", 500, 8, 1000);   // 0.5 s, 16 000 bytes
    kiln::AudioClip::Create("Long", 1000, 1, 1000);   // 1 s, 4 000 bytes
    // Sorting by memory would put Short first, so this order can only come from the length.
    const std::vector<std::string> audio = Section(AssetLogger::CreateSnapshot()->ToString(), "AudioClip");
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_NE(audio[0].find("name: Long"), std::string::npos);
    EXPECT_NE(audio[1].find("name: Short"), std::string::npos);
}

TEST_F(AssetLoggerTest, ADifferenceWithNoChangeHasNoRecordsAndGreyZeroTotals) {
    kiln::Texture2D::Create(4, 4, kiln::TextureFormat::RGBA32, "Tile");
    AssetLogger::SaveSnapshot(0);
    const std::shared_ptr<Snapshot> diff = AssetLogger::GetDiffWithSavedSnapshot(0);
    ASSERT_NE(diff, nullptr);
    const std::string report = diff->ToString(true);
    // The bytes C2 B1 are the plus-minus sign in UTF-8. The literal is split before the 0 because
    // a hex escape takes in every hex digit that follows, and would swallow it.
    EXPECT_TRUE(HasLine(report, "Texture:     <color=#7F7F7F>    \xC2\xB1" "0</color> (<color=#7F7F7F>  \xC2\xB1" "0.0 B </color>)"))
        << report;
    EXPECT_TRUE(HasLine(report, "All:         <color=#7F7F7F>    \xC2\xB1" "0</color>")) << report;
    // Tile is in both snapshots and cancels out, so no section keeps a record although the totals
    // are still printed.
    for (const char* kind : {"Texture", "Shader", "AudioClip", "Mesh", "Material"}) EXPECT_TRUE(Section(report, kind).empty()) << kind;
}

TEST_F(AssetLoggerTest, ADifferenceShowsGoneAssetsNegativeAndNewOnesPositive) {
    kiln::Texture2D* gone = kiln::Texture2D::Create(4, 4, kiln::TextureFormat::RGBA32, "Gone");
    kiln::Texture2D::Create(4, 4, kiln::TextureFormat::RGBA32, "Kept");
    AssetLogger::SaveSnapshot(1);
    // Must come after the save and before the difference is taken: the report then has to get the
    // name and size of Gone from the saved snapshot. The pointer is not valid past this line.
    kiln::DestroyImmediate(gone);
    kiln::Texture2D::Create(8, 8, kiln::TextureFormat::RGBA32, "New");
    kiln::Texture2D::Create(8, 8, kiln::TextureFormat::RGBA32, "New");
    const std::string report = AssetLogger::GetDiffWithSavedSnapshot(1)->ToString(true);
    EXPECT_EQ(Section(report, "Texture"),
              (std::vector<std::string>{
                  "<color=#FF0000>  +2 x</color>  256.0 B  Texture2D         8*8    format: RGBA32         name: New",
                  "<color=#FFFFFF>  -1 x</color>   64.0 B  Texture2D         4*4    format: RGBA32         name: Gone",
              }));
    // Two new textures less one gone make +1, and 2 * 256 - 64 = 448 bytes. Kept adds nothing to
    // either number.
    EXPECT_TRUE(HasLine(report, "Texture:     <color=#FF0000>    +1</color> (<color=#FF0000>+448.0 B </color>)")) << report;
}

TEST_F(AssetLoggerTest, OnlySavedIndicesHoldSnapshots) {
    AssetLogger::SaveSnapshot(2);
    EXPECT_NE(AssetLogger::GetSavedSnapshot(2), nullptr);
    // Tests above save to 0 and 1, so in a run of the whole suite this also requires that their
    // snapshots do not carry over into a new world.
    for (int index : {-1, 0, 1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(AssetLogger::GetSavedSnapshot(index), nullptr);
        EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(index), nullptr);
    }
}

TEST(AssetLoggerTextTest, NumbersAsPlainTextOrSignedColouredDifferences) {
    struct Case {
        std::int64_t number;
        bool asDiff;
        const char* text;
    };
    const Case cases[] = {
        {5, false, "5"},
        {-5, false, "-5"},
        {3, true, "<color=#FF0000>+3</color>"},
        {-3, true, "<color=#FFFFFF>-3</color>"},
        {0, true, "<color=#7F7F7F>\xC2\xB1" "0</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Null for both functions selects the plain decimal text.
        EXPECT_EQ(AssetLogger::GetNumberString(c.number, nullptr, nullptr, c.asDiff), c.text);
    }
    const auto bracket = [](const std::string& s) { return "[" + s + "]"; };
    const auto doubled = [](std::int64_t n) { return std::to_string(n * 2); };
    EXPECT_EQ(AssetLogger::GetNumberString(4, doubled, bracket, false), "[8]");
    // Shows the nesting: 4 is turned into 8 by the first function, the sign is put before it, the
    // second function wraps the signed text, and the colour tag goes around the whole.
    EXPECT_EQ(AssetLogger::GetNumberString(4, doubled, bracket, true), "<color=#FF0000>[+8]</color>");
    EXPECT_EQ(AssetLogger::GetTextureFormat(nullptr), "");
}

TEST(AssetLoggerReportFileTest, IsNamedAfterTheLocalTimeAndWrittenToTheDataFolder) {
    using namespace std::chrono;
    // Day and month differ, so the expected name proves that the day comes first, followed by the
    // month and a two-digit year.
    const kiln::DeviceClock::LocalTime at = local_days{year{2026} / 1 / 2} + hours{3} + minutes{4} + seconds{5};
    EXPECT_EQ(AssetLogger::GetReportFileName(at), "asset_report_02-01-26_03.04.05.txt");

    kiln::test::World world;   // pins the device clock at 2026-01-01 12:00:00
    std::string path;
    ASSERT_TRUE(AssetLogger::WriteReportFile("report text", &path));
    EXPECT_EQ(path, kiln::Application::persistentDataPath() + "/asset_report_01-01-26_12.00.00.txt");
    // Binary mode reads the bytes as they are on disk. If the file could not be opened, the string
    // is empty and the comparison fails.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "report text");
}

}  // namespace
