/*
 * Checks how processor count, system memory and graphics memory are turned into scores through a
 * benchmark table and then averaged. Each test replaces the reported device, runs
 * CalculateScores() and reads the results, so the values do not depend on the machine running the
 * tests.
 */
#include "services/fidelity/DeviceAnalyser.h"

#include "engine/platform/SystemInfo.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

kiln::DeviceInfo Device(int processors, int systemMemory, int graphicsMemory) {
    kiln::DeviceInfo info;
    info.processorCount = processors;
    info.systemMemorySize = systemMemory;
    info.graphicsMemorySize = graphicsMemory;
    return info;
}

// One device and the scores it should get; overall is the plain mean of the other three.
struct ScoreCase {
    const char* name;
    int processors, systemMemory, graphicsMemory;
    float processorScore, ramScore, graphicsScore, overall;
};

// Covers each rule: below the first row, on a row, between rows, above the last.
const ScoreCase kCases[] = {
    {"exactly the first row", 2, 500, 128, 250.0f, 250.0f, 250.0f, 250.0f},
    {"exactly the middle row", 4, 2000, 512, 500.0f, 500.0f, 500.0f, 500.0f},
    {"exactly the last row", 8, 3000, 1024, 1000.0f, 1000.0f, 1000.0f, 1000.0f},
    {"half way between the upper rows", 6, 2500, 768, 750.0f, 750.0f, 750.0f, 750.0f},
    {"below the first row scales down", 1, 250, 64, 125.0f, 125.0f, 125.0f, 125.0f},
    {"above the last row grows without bound", 16, 6000, 4096, 2000.0f, 2000.0f, 4000.0f, 8000.0f / 3.0f},
    {"between the lower rows", 3, 1250, 320, 375.0f, 375.0f, 375.0f, 375.0f},
    {"unknown memory counts as none", 2, -1, -1, 250.0f, 0.0f, 0.0f, 250.0f / 3.0f},
};

// Between rows the score is interpolated: 3 processors lie half way from 2 (250) to 4 (500),
// giving 375. Outside the table it scales in proportion to the nearest row: 1 processor gives 1/2
// * 250 = 125, and 4096 of graphics memory gives 4096/1024 * 1000 = 4000. Negative memory scores 0
// but still counts in the mean, hence 250/3.
TEST(DeviceAnalyserTest, ScoresEachMeasureAgainstTheTableAndAveragesThem) {
    for (const ScoreCase& c : kCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::SystemInfo::SetOverride(Device(c.processors, c.systemMemory, c.graphicsMemory));
        DeviceAnalyser analyser;
        analyser.CalculateScores();
        EXPECT_FLOAT_EQ(analyser._pProcessorScore(), c.processorScore);
        EXPECT_FLOAT_EQ(analyser._pRAMScore(), c.ramScore);
        EXPECT_FLOAT_EQ(analyser._pGraphicsRAMScore(), c.graphicsScore);
        EXPECT_FLOAT_EQ(analyser._pOverallScore(), c.overall);
    }
}

TEST(DeviceAnalyserTest, RecalculatesFromTheCurrentDeviceAndLeavesScoresAloneWithoutATable) {
    kiln::test::World world;
    kiln::SystemInfo::SetOverride(Device(8, 3000, 1024));
    DeviceAnalyser analyser;
    EXPECT_EQ(analyser._pOverallScore(), 0.0f) << "nothing measured yet";
    analyser.CalculateScores();
    // The second run must replace the earlier 1000 with 500, not blend the two.
    kiln::SystemInfo::SetOverride(Device(4, 2000, 512));
    analyser.CalculateScores();
    EXPECT_FLOAT_EQ(analyser._pOverallScore(), 500.0f);

    // With no rows to compare against, the scores keep their initial 0.
    DeviceAnalyser empty(std::vector<DeviceAnalyser::Benchmark>{});
    empty.CalculateScores();
    EXPECT_EQ(empty._pOverallScore(), 0.0f);
    EXPECT_EQ(empty._pProcessorScore(), 0.0f);
}

TEST(DeviceAnalyserTest, OtherTablesInterpolateTheirOwnRows) {
    kiln::test::World world;
    kiln::SystemInfo::SetOverride(Device(2, 750, 189));
    DeviceAnalyser analyser(DeviceAnalyser::IOS_BENCHMARKS());
    analyser.CalculateScores();
    // Two processors reach 1000 here but 250 in the default table, which shows that the passed
    // table is in use.
    EXPECT_FLOAT_EQ(analyser._pProcessorScore(), 1000.0f);
    EXPECT_FLOAT_EQ(analyser._pRAMScore(), 625.0f);
    // 189 is 61 above the row at 128, and the next row is 122 above it, so the score is half way
    // from 250 to 1000: 625.
    EXPECT_FLOAT_EQ(analyser._pGraphicsRAMScore(), 250.0f + 61.0f / 122.0f * 750.0f);
}

}  // namespace
