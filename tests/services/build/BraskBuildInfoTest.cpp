/*
 * Feeds KEY=value text to the build info and checks what its getters return, when they fall back
 * to defaults and what gets logged. Initialize stores the text in state shared by all the static
 * getters, and the version facade parses its numbers from that same state. A new World starts with
 * nothing read, which lets each table case initialise anew.
 */
#include "services/build/BraskBuildInfo.h"

#include "services/build/AppVersionFacade.h"

#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(BraskBuildInfoTest, ReadsLinesUpToTheFinalLineFeedAndDefaultsTheRest) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    BraskBuildInfo::Initialize("BUNDLE_ID=abc.def.ghi\nVERSION=1.2.3\n");
    EXPECT_EQ(BraskBuildInfo::_pBundleId(), "abc.def.ghi");
    EXPECT_EQ(BraskBuildInfo::_pVersion(), "1.2.3");
    // No TITLE or build date is in the text, so this getter and the next give their built-in
    // defaults.
    EXPECT_EQ(BraskBuildInfo::_pTitle(), "Project Title");
    EXPECT_EQ(BraskBuildInfo::_pBuildDate(), "1985-08-26 01:20:00");
    EXPECT_FALSE(BraskBuildInfo::_pSplitApk());
    // The empty line after the final feed is a key of its own, without a value.
    EXPECT_EQ(log.Count(kiln::LogType::Log, "Brask added key: "), 3);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "Brask added value: "), 2);
    EXPECT_EQ(BraskBuildInfo::GetData(), "BUNDLE_ID=abc.def.ghi\nVERSION=1.2.3\n");
}

// One text and the getter to read from it. The result is compared as a string, so that flags and
// text fit one table; a true flag shows as "1".
struct LineCase {
    const char* name;
    const char* text;
    // A function and not a value, because the getter must run after Initialize has read this
    // case's text.
    std::function<std::string()> read;
    std::string expected;
};

TEST(BraskBuildInfoTest, LineRulesDecideEachValue) {
    // A key belongs to the first line that names it, even if that line has no value: PROJECT=
    // followed by PROJECT=Later still gives the default. GetDefine looks for the key anywhere in
    // an item and then drops as many characters as the key has: LEVEL_ has six, so LEVEL_3 leaves
    // 3 and XLEVEL_3 leaves _3.
    const LineCase cases[] = {
        {"a value ends at the second '='", "DEFINES=A B=C", [] { return BraskBuildInfo::_pDefines(); }, "A B"},
        {"carriage return and line feed end a line", "TITLE=Race\r\nAPP_NAME=Dash\r\n",
         [] { return BraskBuildInfo::_pTitle() + "|" + BraskBuildInfo::_pAppName(); }, "Race|Dash"},
        {"the first of two lines wins", "PLATFORM=A\nPLATFORM=B", [] { return BraskBuildInfo::_pPlatform(); }, "A"},
        {"an empty value gives the default", "PROJECT=\nPROJECT=Later", [] { return BraskBuildInfo::_pProject(); }, "VANTOR"},
        {"blanks are part of the key", " BUILD_ID=x\nBUILD_ID =y", [] { return BraskBuildInfo::_pBuildId(); }, "Internal"},
        {"keys compare with case", "color=#fff", [] { return BraskBuildInfo::_pColour(); }, "#000"},
        {"a line without '=' is a key only", "BUNDLE_VERSION\nBUNDLE_VERSION=2", [] { return BraskBuildInfo::_pBundleVersion(); }, "0"},
        {"blanks in a value stay", "OS_VERSION= 14 ", [] { return BraskBuildInfo::_pOsVersion(); }, " 14 "},
        {"split apk in any case", "SPLIT_APK=TRUE", [] { return std::to_string(BraskBuildInfo::_pSplitApk()); }, "1"},
        {"split apk only for the word true", "SPLIT_APK=yes", [] { return std::to_string(BraskBuildInfo::_pSplitApk()); }, "0"},
        {"export format in any case", "EXPORT_FORMAT=AAB",
         [] { return std::to_string(BraskBuildInfo::_pWantAab()) + std::to_string(BraskBuildInfo::_pWantBitcode()); }, "10"},
        {"bitcode export", "EXPORT_FORMAT=Bitcode",
         [] { return std::to_string(BraskBuildInfo::_pWantAab()) + std::to_string(BraskBuildInfo::_pWantBitcode()); }, "01"},
        {"define after its key", "DEFINES=DEBUG LEVEL_3", [] { return BraskBuildInfo::GetDefine("LEVEL_", "none"); }, "3"},
        {"define found inside an item cuts the key's length", "DEFINES=XLEVEL_3",
         [] { return BraskBuildInfo::GetDefine("LEVEL_", "none"); }, "_3"},
        {"define missing", "DEFINES=DEBUG", [] { return BraskBuildInfo::GetDefine("LEVEL_", "none"); }, "none"},
        {"no defines at all", "", [] { return BraskBuildInfo::GetDefine("LEVEL_", "none"); }, "none"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        BraskBuildInfo::Initialize(c.text);
        EXPECT_EQ(c.read(), c.expected);
    }
}

// WIDTH=abc is not a number, so the screen's 1024 is used, while HEIGHT=800 is taken as given.
// Both are then kept for the rest of the World.
TEST(BraskBuildInfoTest, WidthAndHeightFallBackToTheScreenAndStayFixed) {
    kiln::test::World world;
    kiln::Screen::SetResolution(1024, 600);
    BraskBuildInfo::Initialize("WIDTH=abc\nHEIGHT=800");
    EXPECT_EQ(BraskBuildInfo::_pWidth(), 1024);
    EXPECT_EQ(BraskBuildInfo::_pHeight(), 800);
    // Changing the screen and the text together shows that the stored numbers come from neither
    // source any more.
    kiln::Screen::SetResolution(640, 480);
    BraskBuildInfo::Initialize("WIDTH=300");
    EXPECT_EQ(BraskBuildInfo::_pWidth(), 1024);
    EXPECT_EQ(BraskBuildInfo::_pHeight(), 800);
}

// GetData by itself reads nothing and returns an empty optional. The first getter call loads the
// resource, after which GetData has its text.
TEST(BraskBuildInfoTest, ReadsTheShippedResourceOnceAndOnlyWhenNothingWasRead) {
    {
        kiln::test::World world;
        EXPECT_EQ(BraskBuildInfo::GetData(), std::nullopt);
        EXPECT_FALSE(BraskBuildInfo::_pBundleId().empty());
        ASSERT_TRUE(BraskBuildInfo::GetData().has_value());
        EXPECT_NE(BraskBuildInfo::GetData()->find("BUNDLE_ID="), std::string::npos);
    }
    // The block above has ended the first World, so this one starts without data.
    kiln::test::World world;
    BraskBuildInfo::Initialize("TITLE=Given");
    EXPECT_EQ(BraskBuildInfo::_pTitle(), "Given");
    // Text given through Initialize is not topped up from the resource: a missing BUNDLE_ID gives
    // the empty default here, whereas the shipped resource gave a value above.
    EXPECT_EQ(BraskBuildInfo::_pBundleId(), "");
}

// The certificate and the signing key still reach their getters, but their log lines carry a
// placeholder. Three values are read, so two lines are redacted and one shows Open.
TEST(BraskBuildInfoTest, SecretValuesAreReadButNotLogged) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    BraskBuildInfo::Initialize("CERTIFICATE=s3cr3t-cert\nSIGNING_KEY=k3y\nTITLE=Open");
    EXPECT_EQ(BraskBuildInfo::_pCertificate(), "s3cr3t-cert");
    EXPECT_EQ(log.CountAny("s3cr3t-cert"), 0);
    EXPECT_EQ(log.CountAny("k3y"), 0);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "Brask added value: <redacted>"), 2);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "Brask added value: Open"), 1);
}

// Parts that are not given are -1, so 1.2 differs from 1.2.0. One number is too few and five are
// too many, and an empty part, a sign or a trailing letter refuses the whole text.
TEST(AppVersionFacadeTest, ParsesTwoToFourNumbersFromTheBundleVersion) {
    using Version = AppVersionFacade::Version;
    struct Case {
        const char* text;
        std::optional<Version> expected;
    };
    const Case cases[] = {
        {"1.2", Version{1, 2, -1, -1}},
        {"1.2.3", Version{1, 2, 3, -1}},
        {"10.0.7.42", Version{10, 0, 7, 42}},
        {"0", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"1.-2", std::nullopt},
        {"1.2a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kiln::test::World world;
        BraskBuildInfo::Initialize(std::string("BUNDLE_VERSION=") + c.text);
        EXPECT_EQ(AppVersionFacade::_pAppVersion(), c.expected);
    }
    kiln::test::World world;
    BraskBuildInfo::Initialize("BUNDLE_VERSION=3.1");
    EXPECT_EQ(AppVersionFacade::_pAppVersionString(), "3.1");
}

}  // namespace
