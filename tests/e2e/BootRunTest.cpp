// Runs the program headless on the boot scene and reads what it logs.
#include "tests/e2e/RunShell.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kiln::test::RunResult;

RunResult RunProgram(const std::string& arguments) {
    return kiln::test::RunShell(std::string("'") + HATDASH_BIN + "' " + arguments);
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

using testing_support::TempDirectory;

TEST(BootRunTest, StartUpJobsRunInOrderAndTheProgramEndsCleanly) {
    TempDirectory data;
    ASSERT_FALSE(data.path().empty());
    const RunResult run = RunProgram("--headless --frames 300 --data-dir '" + data.path().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The numbered services jobs form one chain; "Sound" waits for the last.
    const std::vector<std::string> order = {"1 BootParams",    "2 InternetTime",  "3 Fidelity",
                                            "4 Ads",           "4.1 GameAds",     "5 Analytics",     "6 Notifications",
                                            "7 NotificationSchedule", "Sound"};
    std::size_t previousFinish = 0;
    for (const std::string& job : order) {
        SCOPED_TRACE(job);
        const std::string started = "Job '" + job + "' started";
        const std::string finished = "Job '" + job + "' finished";
        EXPECT_EQ(Occurrences(run.output, "Starting job '" + job + "'"), 1);
        EXPECT_EQ(Occurrences(run.output, started), 1);
        EXPECT_EQ(Occurrences(run.output, finished), 1);
        const std::size_t startAt = run.output.find(started);
        const std::size_t finishAt = run.output.find(finished);
        ASSERT_NE(startAt, std::string::npos) << run.output;
        ASSERT_NE(finishAt, std::string::npos) << run.output;
        EXPECT_LT(previousFinish, startAt) << run.output;
        EXPECT_LT(startAt, finishAt) << run.output;
        previousFinish = finishAt;
    }
    EXPECT_EQ(Occurrences(run.output, "All jobs finished. Time taken: ["), 1) << run.output;
    EXPECT_LT(previousFinish, run.output.find("All jobs finished. Time taken: [")) << run.output;
    EXPECT_EQ(Occurrences(run.output, "Dependency cycle"), 0) << run.output;

    // The run's log file holds the same messages.
    std::ifstream logFile(data.path() / "KilnLog.txt");
    ASSERT_TRUE(logFile) << "no log file in " << data.path();
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Occurrences(logged, "All jobs finished. Time taken: ["), 1) << logged;
}

}  // namespace
