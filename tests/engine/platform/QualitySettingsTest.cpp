/*
 * Checks how quality levels are read from project settings and how the values in force follow the
 * chosen level. Settings text is written through temporary content inside a test world, then read
 * back through the static settings classes, with a log capture counting the complaints. The
 * current values are a working copy: setters change the copy, and choosing a level fills it again
 * from the stored level. Bad input is reported and leaves a usable state behind.
 */
#include "engine/platform/QualitySettings.h"

#include "engine/scene/ProjectSettings.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using Names = std::vector<std::string>;

TEST(QualitySettingsTest, TheProjectShipsLowMediumHighAndStartsAtHigh) {
    World world;
    EXPECT_EQ(QualitySettings::names(), (Names{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 70.0f);
}

// A small project of two levels, far apart in every value.
class QualitySettingsLevelsTest : public ::testing::Test {
protected:
    // Both members exist by the time this runs, so the settings are written inside a live world.
    // Reset follows the write so that each test begins from this project's levels, at index 0, and
    // not from values taken up earlier.
    void SetUp() override {
        _content.WriteSettings({"Boot"}, R"("qualityLevels": [
            {"name": "Fast", "pixelLightCount": 0, "antiAliasing": 0, "shadowDistance": 10, "lodBias": 0.5, "vSyncCount": 0},
            {"name": "Pretty", "pixelLightCount": 4, "antiAliasing": 8, "shadowDistance": 90, "lodBias": 2, "vSyncCount": 2}],
            "defaultQualityLevel": 0)");
        QualitySettings::Reset();
    }
    // Declared before the content, so the world is built first and destroyed last.
    World _world;
    TempContent _content;
};

TEST_F(QualitySettingsLevelsTest, SwitchingCopiesTheLevelsValuesAndTellsListeners) {
    std::vector<std::pair<int, int>> changes;
    // The vector is declared before the subscription and so outlives the handler that refers to
    // it.
    auto subscription = QualitySettings::levelChanged().Subscribe([&](int from, int to) { changes.emplace_back(from, to); });
    EXPECT_EQ(QualitySettings::names(), (Names{"Fast", "Pretty"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    // With false, the other values of \"Pretty\" are taken over but anti-aliasing stays at the 0
    // of \"Fast\" instead of moving to 8.
    QualitySettings::SetQualityLevel(1, false);   // anti-aliasing is the expensive change left out
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 4);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 90.0f);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 2.0f);
    EXPECT_EQ(QualitySettings::vSyncCount(), 2);
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);

    // The stored level still says 90 after this, which is why choosing level 1 again brings the
    // distance back from 5 to 90. That second call passes true, so the anti-aliasing left out
    // before now becomes 8.
    QualitySettings::SetShadowDistance(5.0f);     // the current values only
    QualitySettings::SetQualityLevel(1, true);    // the same level again: its values back, no event
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 90.0f);
    EXPECT_EQ(QualitySettings::antiAliasing(), 8);

    QualitySettings::SetQualityLevel(0);
    // Three calls but two entries: choosing level 1 while already at level 1 raises no event.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
}

TEST_F(QualitySettingsLevelsTest, BadLevelsAndValuesAreRefusedAndChangeNothing) {
    LogCapture log;
    // Moves off the default level first, so that staying at level 1 can be told apart from falling
    // back to level 0.
    QualitySettings::SetQualityLevel(1);
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetQualityLevel(-1);
    // The first text names the level asked for and so matches one refusal; the second names the
    // level kept and matches both 2 and -1.
    EXPECT_EQ(log.Count(LogType::Error, "there is no quality level 2"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "staying at level 1"), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);

    // Each of these five calls breaks its own rule: 3 is not one of the accepted sample counts 0,
    // 2, 4 and 8, 5 is too many syncs, a bias of zero is refused, and the last two are negative.
    // Each one logs a single assert and leaves the value of \"Pretty\" in place.
    QualitySettings::SetAntiAliasing(3);
    QualitySettings::SetVSyncCount(5);
    QualitySettings::SetLodBias(0.0f);
    QualitySettings::SetPixelLightCount(-1);
    QualitySettings::SetShadowDistance(-1.0f);
    EXPECT_EQ(log.Count(LogType::Assert), 5);
    EXPECT_EQ(QualitySettings::antiAliasing(), 8);
    EXPECT_EQ(QualitySettings::vSyncCount(), 2);
    EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 2.0f);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 4);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 90.0f);
}

TEST(QualitySettingsTest, BadLevelListsKeepWhatCanBeReadAndNameTheFault) {
    // One settings fragment and what must come out of it: the names kept, the index started at,
    // and part of the expected error text.
    struct Case {
        const char* what;
        const char* settings;
        Names names;
        int defaultLevel;
        const char* error;   // nullptr: no error
    };
    // Indexes count the levels that were kept, not the entries written: when the nameless first
    // entry is dropped, \"B\" becomes level 0. An absent or out-of-range default selects the last
    // level, so two levels give 1. When nothing usable remains, the built-in Low, Medium and High
    // take over, starting at 2.
    const Case cases[] = {
        {"names alone, default by index", R"("qualityLevels": ["A", "B", "C"], "defaultQualityLevel": 1)", {"A", "B", "C"}, 1, nullptr},
        {"no default: the last level", R"("qualityLevels": ["A", "B"])", {"A", "B"}, 1, nullptr},
        {"default out of range", R"("qualityLevels": ["A", "B"], "defaultQualityLevel": 2)", {"A", "B"}, 1,
         "'defaultQualityLevel': expected a level index from 0 to 1, found 2"},
        {"a level without a name is skipped", R"("qualityLevels": [{"antiAliasing": 2}, "B"])", {"B"}, 0, "'qualityLevels[0]'"},
        {"no usable level", R"("qualityLevels": [3, ""])", {"Low", "Medium", "High"}, 2, "names no usable level"},
        {"not a list", R"("qualityLevels": "High")", {"Low", "Medium", "High"}, 2, "'qualityLevels': expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world, content and log for each case keep one case's settings and errors out of
        // the next.
        World world;
        TempContent content;
        LogCapture log;
        content.WriteSettings({"Boot"}, c.settings);
        EXPECT_EQ(QualitySettings::names(), c.names);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.defaultLevel);
        if (c.error) {
            // At least one, not exactly one, because a faulty list can be reported more than once.
            EXPECT_GE(log.Count(LogType::Error, c.error), 1) << log.Dump();
            log.ExpectErrors();   // entries skipped on the way have their own errors
        }
    }
}

TEST(QualitySettingsTest, ABadValueKeepsItsDefaultAndTheRestOfTheLevel) {
    World world;
    TempContent content;
    LogCapture log;
    // Three values are bad in different ways: 3 is not an accepted sample count, 1.5 is not a
    // whole number and 0 is not a valid bias. The name and the shadow distance are good and must
    // survive next to them.
    content.WriteSettings({"Boot"}, R"("qualityLevels": [{"name": "Odd", "antiAliasing": 3, "vSyncCount": 1.5, "lodBias": 0, "shadowDistance": 12}])");
    // A default-constructed level supplies the expected fallbacks, so the test holds no second
    // copy of those numbers.
    const ProjectSettings::QualityLevel defaults;
    const ProjectSettings::QualityLevel& odd = ProjectSettings::qualityLevels().at(0);
    EXPECT_EQ(odd.name, "Odd");
    EXPECT_EQ(odd.antiAliasing, defaults.antiAliasing);
    EXPECT_EQ(odd.vSyncCount, defaults.vSyncCount);
    EXPECT_FLOAT_EQ(odd.lodBias, defaults.lodBias);
    EXPECT_FLOAT_EQ(odd.shadowDistance, 12.0f);
    EXPECT_EQ(log.Count(LogType::Error, "'qualityLevels[0].antiAliasing': expected 0, 2, 4 or 8, found 3"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "'qualityLevels[0].vSyncCount'"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "'qualityLevels[0].lodBias'"), 1);
}

}  // namespace
}  // namespace kiln::test
