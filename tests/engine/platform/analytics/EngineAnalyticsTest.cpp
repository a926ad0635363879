/*
 * Drives the analytics service through its static calls and checks what it leaves behind: JSON
 * lines in a file and an in-memory record of the calls. An event passes the enabled, initialised
 * and name checks before it reaches the file, while the record also keeps refused ones. The
 * service's state is static and outlives a test, so each case builds a World first, which brings
 * back the defaults with the file off. SetOutputFile has to come after that World, or its path
 * would be lost.
 */
#include "engine/platform/analytics/EngineAnalytics.h"
#include "engine/test/World.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::platform::AnalyticsParameters;
using kiln::platform::AnalyticsResult;
using kiln::platform::EngineAnalytics;

// A file that cannot be opened gives an empty list, so "never created" and "created but empty"
// both read as 0 lines. The refused cases below depend on that.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(EngineAnalyticsTest, EachSentEventIsAppendedAsOneJsonLine) {
    testing_support::TempDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string path = (dir / "events.jsonl").string();
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the service opens the same path.
    std::ofstream(path) << "{\"name\":\"earlier\"}\n";

    kiln::test::World world;
    EngineAnalytics::SetOutputFile(path);
    // Three steps of 0.5 s give the "time":1.5 and "frame":3 expected below. Both times are exact
    // in binary, so the text can be compared literally.
    world.Step(3, 0.5f);
    EXPECT_EQ(EngineAnalytics::CustomEvent("GoToCloset"), AnalyticsResult::Ok);
    // Set between the two events on purpose: the first line must have no userId key at all, the
    // second must carry it.
    EngineAnalytics::SetUserId("p1");
    // One value of each kind, with keys out of alphabetical order, so the expected text also pins
    // that insertion order is kept. 1 << 40 is 1099511627776, which would not survive a 32-bit
    // integer.
    const AnalyticsParameters parameters{{"Position", 2},      {"DidQualify", true}, {"placement", "Revive"},
                                         {"ratio", 0.5},       {"missing", nullptr}, {"big", std::int64_t{1} << 40},
                                         {"LevelNum", 4}};
    EXPECT_EQ(EngineAnalytics::CustomEvent("LevelComplete", parameters), AnalyticsResult::Ok);

    // Read while the service is still in use, so each event must have reached the file by the time
    // CustomEvent returns.
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"name\":\"earlier\"}") << "the file is appended to, not replaced";
    EXPECT_EQ(lines[1], "{\"name\":\"GoToCloset\",\"parameters\":{},\"time\":1.5,\"frame\":3}");
    EXPECT_EQ(lines[2],
              "{\"name\":\"LevelComplete\",\"parameters\":{\"Position\":2,\"DidQualify\":true,\"placement\":\"Revive\","
              "\"ratio\":0.5,\"missing\":null,\"big\":1099511627776,\"LevelNum\":4},\"userId\":\"p1\",\"time\":1.5,"
              "\"frame\":3}");

    const auto& record = EngineAnalytics::recordedEvents();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1].name, "LevelComplete");
    EXPECT_EQ(record[1].parameters, parameters);
    EXPECT_EQ(record[1].userId, "p1");
    EXPECT_EQ(record[1].frame, 3);
}

TEST(EngineAnalyticsTest, OnlyAnInitialisedEnabledServiceSendsEvents) {
    // Being disabled is reported ahead of the start-up state: the last disabled row is resumed and
    // still answers AnalyticsDisabled. The empty name is tried on a running service, so only the
    // name can be the cause.
    const struct {
        const char* name;
        bool enabled;
        bool initializeOnStartup;
        bool resume;
        const char* eventName;
        AnalyticsResult expected;
    } cases[] = {
        {"defaults", true, true, false, "Shown", AnalyticsResult::Ok},
        {"disabled", false, true, false, "Shown", AnalyticsResult::AnalyticsDisabled},
        {"held back at start-up", true, false, false, "Shown", AnalyticsResult::NotInitialized},
        {"held back, then resumed", true, false, true, "Shown", AnalyticsResult::Ok},
        {"resumed but disabled", false, false, true, "Shown", AnalyticsResult::AnalyticsDisabled},
        {"no name", true, true, false, "", AnalyticsResult::InvalidData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDirectory dir;
        const std::string path = (dir / "events.jsonl").string();
        kiln::test::World world;
        EngineAnalytics::SetOutputFile(path);
        EngineAnalytics::SetEnabled(c.enabled);
        EngineAnalytics::SetInitializeOnStartup(c.initializeOnStartup);
        if (c.resume) EngineAnalytics::ResumeInitialization();
        const bool sends = c.expected == AnalyticsResult::Ok;
        // A bad name says nothing about the service, so the InvalidData row is initialised
        // although it sends nothing.
        EXPECT_EQ(EngineAnalytics::isInitialized(), sends || c.expected == AnalyticsResult::InvalidData);

        EXPECT_EQ(EngineAnalytics::CustomEvent(c.eventName, {{"k", 1}}), c.expected);
        EXPECT_EQ(ReadLines(path).size(), sends ? 1u : 0u);
        ASSERT_EQ(EngineAnalytics::recordedEvents().size(), 1u) << "every call is recorded";
        EXPECT_EQ(EngineAnalytics::recordedEvents()[0].result, c.expected);
    }
}

TEST(EngineAnalyticsTest, AFileThatCannotBeWrittenIsLoggedOnceAndTheGameGoesOn) {
    testing_support::TempDirectory dir;
    // The folder is never created, so opening the file for append fails.
    const std::string bad = (dir / "no-such-folder" / "events.jsonl").string();
    const std::string good = (dir / "events.jsonl").string();
    kiln::test::World world;
    kiln::test::LogCapture log;

    EngineAnalytics::SetOutputFile(bad);
    // The result stays Ok although nothing can be written: a file failure shows in the log, not in
    // the return value.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(EngineAnalytics::CustomEvent("Shown"), AnalyticsResult::Ok);
    EXPECT_EQ(log.Count(LogType::Error, "[EngineAnalytics] Cannot append events to '" + bad + "'"), 1);
    EXPECT_EQ(EngineAnalytics::recordedEvents().size(), 3u);

    // Text that is not UTF-8 (from outside) is written replaced, not thrown on.
    EngineAnalytics::SetOutputFile(good);
    // The byte FF cannot occur in UTF-8. It comes back as U+FFFD, whose UTF-8 form is the three
    // bytes EF BF BD.
    EXPECT_EQ(EngineAnalytics::CustomEvent("Shown", {{"name", "bad\xff"}}), AnalyticsResult::Ok);
    const std::vector<std::string> lines = ReadLines(good);
    // Exactly one line: the three events that failed on the bad path are not kept and written here
    // later.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["parameters"]["name"], "bad\xEF\xBF\xBD");

    // Setting a path re-arms the error even for a path that failed before. The capture spans the
    // whole test, so 2 is one error from the first three calls plus one from this event.
    EngineAnalytics::SetOutputFile(bad);
    EngineAnalytics::CustomEvent("Shown");
    EXPECT_EQ(log.Count(LogType::Error, "Cannot append events"), 2) << "a new file may log its own failure";
}

TEST(EngineAnalyticsTest, EveryWorldStartsAtTheDefaultsWithTheFileOff) {
    {
        // This World only dirties every setting. It must end before the next one starts, so that
        // the checks below see what a new World resets.
        kiln::test::World world;
        EXPECT_EQ(EngineAnalytics::outputFile(), "") << "no test writes to the player's data folder";
        EngineAnalytics::SetEnabled(false);
        EngineAnalytics::SetInitializeOnStartup(false);
        EngineAnalytics::SetUserId("p1");
        EngineAnalytics::SetOutputFile("/somewhere/events.jsonl");
        // Refused because the service is disabled, so the path is not written, but still recorded.
        // That gives the empty-record check below something to clear.
        EngineAnalytics::CustomEvent("Shown");
    }
    kiln::test::World world;
    EXPECT_TRUE(EngineAnalytics::enabled());
    EXPECT_TRUE(EngineAnalytics::initializeOnStartup());
    EXPECT_TRUE(EngineAnalytics::isInitialized());
    EXPECT_EQ(EngineAnalytics::userId(), "");
    EXPECT_TRUE(EngineAnalytics::recordedEvents().empty());
    EXPECT_EQ(EngineAnalytics::outputFile(), "");
}

}  // namespace
