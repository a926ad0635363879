/*
 * A table of build-data strings is run through the build info page to check the defaults, the
 * parsed values and the masking of a set certificate. Each case starts a fresh world and loads its
 * data before the page is constructed and shown, because the page reads the shared build info.
 */
#include "devtools/pages/PelkoDebugMenu_BuildInfo.h"

#include "engine/test/World.h"

#include "devtools/menu/PelkoDebugMenuManager.h"
#include "services/build/BraskBuildInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PelkoDebugMenu_BuildInfoTest, ListsTheSettingsWithTheirDefaults) {
    struct Case {
        const char* data;
        std::string expectedStart;
        // The expected lines begin and end with the separator so that they match whole lines: a
        // bare "Version: 1.2" would also be found inside "BundleVersion: 1.2".
        std::vector<std::string> expectedLines;
    };
    // Names come in alphabetical order and each line ends with the separator, including lines
    // whose value is empty. Because the first case compares this whole block as a prefix, a
    // changed default or a line inserted among these fails it.
    const std::string defaults = std::string("AppName: VANTOR\n\rBambooVersion: 0\n\rBuildDate: 1985-08-26 01:20:00\n\r") +
                                 "BuildId: Internal\n\rBundleId: \n\rBundleVersion: 0\n\rCertificate: \n\rDefines: \n\r" +
                                 "DeviceCapabilities: \n\rOsVersion: \n\rPlatform: Web\n\rProjectCode: VANTOR\n\r" +
                                 "SplitApk: False\n\rTitle: Project Title\n\rVersion: 0\n\r";
    const Case cases[] = {
        {"", defaults, {}},
        {"APP_NAME=Hat Dash\nVERSION=1.2\nSPLIT_APK=TRUE\nCERTIFICATE=", "AppName: Hat Dash\n\r",
         {"\n\rSplitApk: True\n\r", "\n\rVersion: 1.2\n\r", "\n\rCertificate: \n\r"}},
        // A set certificate is signing material: the page never shows it.
        {"CERTIFICATE=AB:CD:EF", "AppName: VANTOR\n\r", {"\n\rCertificate: <redacted>\n\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        kiln::test::World world;
        PelkoDebugMenuManager::_pInstance();
        BraskBuildInfo::Initialize(c.data);
        PelkoDebugMenu_BuildInfo page("BUILD INFO");
        page.Show(0);
        const std::string& text = page._pDebugText();
        EXPECT_EQ(text.rfind(c.expectedStart, 0), 0u) << text;
        for (const std::string& line : c.expectedLines) EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_EQ(page._pButtons().size(), 1u);  // no refresh button
    }
}

}  // namespace
