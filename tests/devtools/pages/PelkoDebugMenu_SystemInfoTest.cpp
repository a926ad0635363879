/*
 * A made-up device description is installed as the system info override, and the system info page
 * is checked against it. The page's facts fill two text columns, while its sub-pages are reached
 * through buttons that carry their target page. The quality page reads and changes the engine's
 * current level. The device analyser's output is produced on first request and then kept, so a
 * later override does not alter it.
 */
#include "devtools/pages/PelkoDebugMenu_SystemInfo.h"

#include "engine/platform/QualitySettings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/test/World.h"

#include "devtools/menu/PelkoDebugMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits at the page's two-character separator, hence the step of 2. With "a\n\rb\n\r" the pieces
// start at 0 and 3, and start ends at 6, the text's length, so no empty last line is added. A
// final piece without a separator is kept, so "a\n\rb" gives the same two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(PelkoDebugMenu::NEW_LINE, start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Compares the name of the page a button leads to, not the caption. Buttons without a target are
// skipped, and a miss records a failure and returns null.
std::shared_ptr<PelkoDebugMenu> SubPage(const PelkoDebugMenu& page, const std::string& name) {
    for (const auto& button : page._pButtons())
        if (button->_pNavigateTo() && button->_pNavigateTo()->_pName() == name) return button->_pNavigateTo();
    ADD_FAILURE() << "no sub-page " << name;
    return nullptr;
}

// The override is installed before the tests construct their pages, so what they show does not
// depend on the machine running them. Fields left unset keep the DeviceInfo defaults.
struct SystemInfoPageTest : ::testing::Test {
    SystemInfoPageTest() {
        PelkoDebugMenuManager::_pInstance();
        info.deviceModel = "Phone X";
        info.deviceType = kiln::DeviceType::Handheld;
        info.maxTextureSize = 4096;
        info.npotSupport = kiln::NPOTSupport::Restricted;
        info.processorCount = 8;
        info.systemMemorySize = 3000;
        info.graphicsMemorySize = 1024;
        info.supportsGyroscope = true;
        info.graphicsDeviceType = kiln::GraphicsDeviceType::Vulkan;
        info.graphicsShaderLevel = 45;
        kiln::SystemInfo::SetOverride(info);
    }
    kiln::test::World world;
    kiln::DeviceInfo info;
};

TEST_F(SystemInfoPageTest, ColumnsListTheDeviceFactsByName) {
    PelkoDebugMenu_SystemInfo page("SYSTEM INFO");
    page.Show(0);
    const std::vector<std::string> left = Lines(page._pDebugText());
    ASSERT_EQ(left.size(), 15u);
    EXPECT_EQ(left[0], "DeviceModel: Phone X");
    EXPECT_EQ(left[2], "DeviceType: Handheld");
    EXPECT_EQ(left[3], "MaxTextureSize: 4096");
    EXPECT_EQ(left[4], "NpotSupport: Restricted");
    EXPECT_EQ(left[8], "MaxTextureSize: 4096");  // stands twice
    EXPECT_EQ(left[9], "SystemMemorySize: 3000");
    EXPECT_EQ(left[14], "SupportsGyroscope: True");
    // Checked on the raw text because Lines gives the same result with or without a closing
    // separator.
    EXPECT_EQ(page._pDebugText().substr(page._pDebugText().size() - 2), "\n\r");

    const std::vector<std::string> right = Lines(page._pSecondColumnDebugInfo());
    ASSERT_EQ(right.size(), 16u);
    EXPECT_EQ(right[0], "SupportsImageEffects: False");
    EXPECT_EQ(right[9], "GraphicsDeviceType: Vulkan");
    EXPECT_EQ(right[15], "GraphicsShaderLevel: 45");

    // The information area splits into two halves side by side.
    const kiln::Rect area = PelkoDebugMenuManager::_pInstance()->_infoTextDisplayArea;
    // Each half is as wide as area.width / 2 and keeps the full height; the right one starts where
    // the left one ends. An area 800 wide at x = 10 would put the right half at 410.
    EXPECT_FLOAT_EQ(page._pLeftSide().width, area.width / 2.0f);
    EXPECT_FLOAT_EQ(page._pRightSide().x, area.x + area.width / 2.0f);
    EXPECT_FLOAT_EQ(page._pRightSide().height, area.height);

    std::vector<std::string> captions;
    for (const auto& button : page._pButtons()) captions.push_back(button->_pButtonText());
    EXPECT_EQ(captions, (std::vector<std::string>{"...", "QUALITY", "DEVICE ANALYSER"}));
}

TEST_F(SystemInfoPageTest, QualityPageSwitchesLevels) {
    PelkoDebugMenu_SystemInfo page("SYSTEM INFO");
    const auto quality = SubPage(page, "QUALITY");
    ASSERT_TRUE(quality);
    const std::vector<std::string> levels = kiln::QualitySettings::names();
    // A single level would make the switch below prove little, so at least two are required.
    ASSERT_GE(levels.size(), 2u);
    ASSERT_EQ(quality->_pButtons().size(), levels.size() + 2);  // "...", "Refresh Info", one per level
    quality->Show(1);
    // The page marks the current level by name, so the engine's integer level is used as an index
    // into the names.
    EXPECT_EQ(quality->_pDebugText(), "Level:\t" + levels[static_cast<std::size_t>(kiln::QualitySettings::GetQualityLevel())]);

    quality->_pButtons()[2]->Press();  // the first level
    EXPECT_EQ(kiln::QualitySettings::GetQualityLevel(), 0);
    // The level changes at once, but the text is compared after an explicit refresh, which is what
    // the page needs to show the new name.
    quality->_pButtons()[1]->Press();  // "Refresh Info"
    EXPECT_EQ(quality->_pDebugText(), "Level:\t" + levels[0]);
}

TEST_F(SystemInfoPageTest, DeviceAnalyserScoresAreTruncatedAndTakenOnce) {
    PelkoDebugMenu_SystemInfo page("SYSTEM INFO");
    const std::string first = page.GetDeviceAnalyserOutput();
    const std::vector<std::string> lines = Lines(first);
    ASSERT_EQ(lines.size(), 4u);
    const char* labels[] = {"OVERALL SCORE: ", "Processor Score: ", "RAM Score: ", "Graphics RAM Score: "};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(labels[i]);
        ASSERT_EQ(lines[i].rfind(labels[i], 0), 0u);
        const std::string number = lines[i].substr(std::string(labels[i]).size());
        // Digits and a minus sign are accepted and a decimal point is not: "7.9" would fail at the
        // point, while "7" or "-3" passes.
        EXPECT_EQ(number.find_first_not_of("-0123456789"), std::string::npos) << number;
    }
    // Unlike the fact columns, this text has no separator after its last line.
    EXPECT_NE(first.substr(first.size() - 2), "\n\r");

    // A much weaker device is installed, so a recalculation would be likely to show up as
    // different scores.
    info.processorCount = 1;
    info.systemMemorySize = 100;
    kiln::SystemInfo::SetOverride(info);
    EXPECT_EQ(page.GetDeviceAnalyserOutput(), first);  // never recalculated
}

}  // namespace
