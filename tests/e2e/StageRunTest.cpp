// Runs the program on one stage of a tiny course (tests/data/TinyStage, made
// by its make_content.py) and reads the result line.
#include "tests/e2e/RunShell.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiln::test::RunResult;
using testing_support::TempDirectory;

RunResult RunStage(const std::string& arguments) {
    TempDirectory data;
    return kiln::test::RunShell(std::string("HATDASH_CONTENT_DIR='") + HATDASH_TEST_DATA + "/TinyStage' '" + HATDASH_BIN +
                                "' --headless --data-dir '" + data.path().string() + "' " + arguments);
}

std::string StageLine(const std::string& output) {
    const std::size_t at = output.find("stage scene=");
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

TEST(StageRunTest, TheSameSeedGivesTheSameLineInTwoProcesses) {
    // Seed 9: the autopilot takes one of the two places while third by depth,
    // so it earns the third reward: the award follows the ranking at the game
    // over, not the finishing order.
    const std::string stored = "stage scene=TinyStage seed=9 place=3 result=qualified time=7.42 lives=3 xp=65 end=gameover";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const RunResult result = RunStage("--autoplay --scene TinyStage --seed 9");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(StageLine(result.output), stored) << result.output;
    }
}

TEST(StageRunTest, WithoutAutoplayThePlayerStandsAndIsEliminatedWhenThePlacesRunOut) {
    const RunResult result = RunStage("--scene TinyStage --seed 3");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string line = StageLine(result.output);
    EXPECT_NE(line.find("result=eliminated"), std::string::npos) << result.output;
    EXPECT_NE(line.find("lives=3 xp=15 end=gameover"), std::string::npos) << result.output;
}

TEST(StageRunTest, ABrokenStageIsOneClearErrorAndEndsCleanly) {
    struct Case {
        const char* scene;
        const char* error;
    };
    const Case cases[] = {
        {"TinyStage2", "scene 'TinyStage2', object 'GameController': no active starting grid (_startingGrid); nobody races"},
        {"TinyStage3", "'Group2' has 1 points for 2 players! (scene 'TinyStage3', object 'StartingGrid')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const RunResult result = RunStage(std::string("--autoplay --scene ") + c.scene + " --frames 600");
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(c.error), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(std::string("hatdash: the stage '") + c.scene + "' could not run"), std::string::npos)
            << result.output;
    }
}

}  // namespace
