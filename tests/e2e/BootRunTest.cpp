// Runs the program headless on the boot scene and reads what it logs.
#include "tests/e2e/RunShell.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kiln::test::RunResult;

// Quotes the program's path so that spaces in it do no harm. The arguments reach the shell as they
// are, so callers quote their own values.
RunResult RunProgram(const std::string& arguments) {
    return kiln::test::RunShell(std::string("'") + HATDASH_BIN + "' " + arguments);
}

// Counts matches that don't overlap, since each search resumes behind the last match: "aa" occurs
// twice in "aaaa".
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

using testing_support::TempDirectory;

TEST(BootRunTest, StartUpJobsRunInOrderAndTheProgramEndsCleanly) {
    TempDirectory data;
    ASSERT_FALSE(data.path().empty());
    // The boot's clock asks a server only when told to: here one on loopback.
    std::atomic<int> timeRequests{0};
    // Declared after the counter, so it is destroyed first: its handler holds a reference to the
    // counter and runs on a server thread, hence the atomic.
    kiln::test::LoopbackServer timeServer;
    timeServer.server.Get("/time", [&](const httplib::Request&, httplib::Response& res) {
        ++timeRequests;
        // The reply carries a time in this header alone; the body is filler.
        res.set_header("Date", "Thu, 17 Dec 2026 16:34:43 GMT");
        res.set_content("ok", "text/plain");
    });
    timeServer.Start();
    const RunResult run = RunProgram("--headless --frames 300 --data-dir '" + data.path().string() + "' --time-server '" +
                                     timeServer.Url("/time") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // At least one request rather than exactly one, so a repeated request does not fail the test.
    EXPECT_GE(timeRequests.load(), 1) << run.output;
    EXPECT_EQ(Occurrences(run.output, "[InternetTime] GetInternetTime: Error"), 0) << run.output;

    // The numbered services jobs form one chain; "Sound" waits for the last.
    const std::vector<std::string> order = {"1 BootParams",    "2 InternetTime",  "3 Fidelity",
                                            "4 Ads",           "4.1 GameAds",     "5 Analytics",     "6 Notifications",
                                            "7 NotificationSchedule", "Sound"};
    // Positions in the output stand for time, which works because RunShell merges stdout and
    // stderr into one stream.
    std::size_t previousFinish = 0;
    for (const std::string& job : order) {
        SCOPED_TRACE(job);
        // The search is case-sensitive, so "Starting job '...'" is not counted here, and the
        // quotes make the whole job name match.
        const std::string started = "Job '" + job + "' started";
        const std::string finished = "Job '" + job + "' finished";
        EXPECT_EQ(Occurrences(run.output, "Starting job '" + job + "'"), 1);
        EXPECT_EQ(Occurrences(run.output, started), 1);
        EXPECT_EQ(Occurrences(run.output, finished), 1);
        const std::size_t startAt = run.output.find(started);
        const std::size_t finishAt = run.output.find(finished);
        // Stops the test here because npos is the largest value: a missing start message would
        // otherwise pass the comparison with previousFinish.
        ASSERT_NE(startAt, std::string::npos) << run.output;
        ASSERT_NE(finishAt, std::string::npos) << run.output;
        // A job may start only after the one before it has finished, so "2 InternetTime" must
        // start behind the finish of "1 BootParams". For the first job it only asks that some
        // output comes before.
        EXPECT_LT(previousFinish, startAt) << run.output;
        EXPECT_LT(startAt, finishAt) << run.output;
        previousFinish = finishAt;
    }
    EXPECT_EQ(Occurrences(run.output, "All jobs finished. Time taken: ["), 1) << run.output;
    // A missing message would give npos and pass, so the count above has to establish that it is
    // there.
    EXPECT_LT(previousFinish, run.output.find("All jobs finished. Time taken: [")) << run.output;
    EXPECT_EQ(Occurrences(run.output, "Dependency cycle"), 0) << run.output;

    // The run's log file holds the same messages.
    std::ifstream logFile(data.path() / "KilnLog.txt");
    ASSERT_TRUE(logFile) << "no log file in " << data.path();
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Occurrences(logged, "All jobs finished. Time taken: ["), 1) << logged;
    // Every message of the run is in the file, the closing marker last.
    const std::string marker = "External Message Handler destroyed [OnApplicationQuit]\r\n\r\n";
    // Keeps the subtraction below from wrapping round when the log is shorter than the marker.
    ASSERT_GE(logged.size(), marker.size());
    EXPECT_EQ(logged.substr(logged.size() - marker.size()), marker) << logged;
}

// The data folder must be one the run can keep its preferences and log in;
// anything else is the usage error, before anything runs.
TEST(BootRunTest, ADataFolderThatCannotHoldTheRunsFilesIsAUsageError) {
    TempDirectory data;
    const std::string file = (data.path() / "plain-file").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program runs.
    std::ofstream(file) << "not a folder";
    // Four ways to fail: a plain file, a device, a path that runs through a file, and a place
    // under /proc where no folder can be made.
    for (const std::string& folder : {file, std::string("/dev/null"), file + "/below-a-file", std::string("/proc/self/no/such")}) {
        SCOPED_TRACE(folder);
        const RunResult run = RunProgram("--headless --frames 1 --data-dir '" + folder + "'");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The message must name the rejected folder, not just print the usage text.
        EXPECT_NE(run.output.find("--data-dir '" + folder + "'"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Usage: hatdash"), std::string::npos) << run.output;
    }
    // Neither "made" nor the folder inside it exists yet, so the run has to create both levels.
    const std::string fresh = (data.path() / "made" / "for-the-run").string();
    const RunResult run = RunProgram("--headless --frames 1 --data-dir '" + fresh + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
}

}  // namespace
