/*
 * Checks a log that keeps a fixed number of lines and announces each one added or removed. A
 * message first has to pass the pause switch and the filter; in a full log the oldest line is then
 * announced as removed, overwritten and announced again as added. Because line objects are reused,
 * a pointer to a line is no lasting hold on its text. The last test feeds the log from the
 * engine's own message event.
 */
#include "devtools/logging/LogData.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::LogType;

// Iteration runs from the oldest kept line to the newest, and the tests rely on that order.
std::vector<std::string> Messages(const LogData& log) {
    std::vector<std::string> out;
    for (const LogData::ILine& line : log) out.push_back(line._pFullMessage());
    return out;
}

// Records every event as "+text" or "-text", with the line's identity.
struct EventRecorder {
    // The handlers capture `this`, so a recorder must not be copied or moved once it is built.
    explicit EventRecorder(LogData& log) {
        _added = log._pOnLineAdded.Subscribe([this](const LogData::ILine& line) {
            events.push_back("+" + line._pFullMessage());
            lines.push_back(&line);
        });
        _removed = log._pOnLineRemoved.Subscribe([this](const LogData::ILine& line) {
            events.push_back("-" + line._pFullMessage());
            lines.push_back(&line);
        });
    }
    // The text is copied when the event fires. Read later through the pointer, the removed "m1"
    // would show as "m4".
    std::vector<std::string> events;
    std::vector<const LogData::ILine*> lines;

private:
    // Declared after the vectors, the subscriptions are destroyed first, while the vectors their
    // handlers write to still exist.
    kiln::Subscription _added;
    kiln::Subscription _removed;
};

TEST(LogDataTest, AFullLogReusesItsOldestLineAndTellsBeforeOverwriting) {
    LogData log(3, 100);
    EventRecorder recorder(log);
    for (const char* m : {"m1", "m2", "m3", "m4"}) log.OnLog(m, "trace", LogType::Warning);
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"m2", "m3", "m4"}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"+m1", "+m2", "+m3", "-m1", "+m4"}));
    // The dropped line is the very object that comes back with the new message.
    EXPECT_EQ(recorder.lines[0], recorder.lines[3]);
    // Entries 0, 3 and 4 are "+m1", "-m1" and "+m4", all from one object. That "-m1" still shows
    // the old text proves that removal is announced before the overwrite.
    EXPECT_EQ(recorder.lines[3], recorder.lines[4]);
    ASSERT_NE(log._pLastLine(), nullptr);
    EXPECT_EQ(log._pLastLine()->_pFullMessage(), "m4");
    EXPECT_EQ(log._pLastLine()->_pStackTrace(), "trace");
    EXPECT_EQ(log._pLastLine()->_pLogType(), LogType::Warning);
}

TEST(LogDataTest, PartMessageIsCutToTheLengthInCharacters) {
    struct Case {
        const char* name;
        int partLength;
        const char* message;
        const char* part;
    };
    // In the last case each character takes two bytes, so a length of 2 keeps four bytes; counting
    // bytes would keep just one character. The full message is never shortened.
    const Case cases[] = {
        {"shorter than the length", 10, "short", "short"},
        {"exactly the length", 5, "exact", "exact"},
        {"longer", 4, "longer", "long"},
        {"length 0", 0, "anything", ""},
        {"multi-byte characters stay whole", 2, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogData log(1, c.partLength);
        log.OnLog(c.message, "", LogType::Log);
        ASSERT_NE(log._pLastLine(), nullptr);
        EXPECT_EQ(log._pLastLine()->_pPartMessage(), c.part);
        EXPECT_EQ(log._pLastLine()->_pFullMessage(), c.message);
    }
}

TEST(LogDataTest, PausedFilteredOrEmptyLogsCaptureNothingAndRaiseNothing) {
    {
        LogData log(2, 10);
        EventRecorder recorder(log);
        log._pIsLoggingPaused(true);
        log.OnLog("paused", "", LogType::Log);
        log._pIsLoggingPaused(false);
        // A true result keeps the line. "warning" fails on its type and "no" on its text, so "yes"
        // alone gets through, and the message sent while paused is not made up for later.
        log._pLineFilter([](const std::string& m, const std::string&, LogType type) { return type == LogType::Error && m != "no"; });
        log.OnLog("warning", "", LogType::Warning);
        log.OnLog("no", "", LogType::Error);
        log.OnLog("yes", "", LogType::Error);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"+yes"}));
    }
    {
        // With room for no lines there is no oldest one to reuse, so the message is dropped
        // without an event.
        LogData log(0, 10);
        EventRecorder recorder(log);
        log.OnLog("dropped", "", LogType::Log);
        EXPECT_EQ(log._pLastLine(), nullptr);
        EXPECT_TRUE(recorder.events.empty());
    }
}

TEST(LogDataTest, ResetTellsOfEveryLineOldestFirstAndEmptiesTheLog) {
    LogData log(4, 10);
    EXPECT_EQ(log._pLastLine(), nullptr);
    log.OnLog("a", "", LogType::Log);
    log.OnLog("b", "", LogType::Log);
    {
        EventRecorder recorder(log);
        log.Reset();
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"-a", "-b"}));
    }
    EXPECT_EQ(log._pLastLine(), nullptr);
    EXPECT_TRUE(Messages(log).empty());
    // Without a removal handler the lines go back silently and are reused.
    log.OnLog("c", "", LogType::Log);
    log.Reset();
    EXPECT_EQ(log.Count(), 0);
    // Five messages in a log of four push out "d", which shows that the full capacity is back
    // after two resets.
    for (const char* m : {"d", "e", "f", "g", "h"}) log.OnLog(m, "", LogType::Log);
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"e", "f", "g", "h"}));
}

TEST(LogDataTest, CapturesTheEngineLogThroughItsListener) {
    LogData log(2, 10);
    // The lambda holds `log` by reference; `log` is declared first and so outlives the listener.
    kiln::Subscription listener = kiln::Application::logMessageReceived().Subscribe(
        [&log](const std::string& m, const std::string& s, LogType t) { log.OnLog(m, s, t); });
    // The echo is switched off to keep the warning out of the test output and is switched on again
    // right after.
    kiln::Debug::SetEchoToStderr(false);
    kiln::Debug::LogWarning("from the engine");
    kiln::Debug::SetEchoToStderr(true);
    ASSERT_NE(log._pLastLine(), nullptr);
    EXPECT_EQ(log._pLastLine()->_pFullMessage(), "from the engine");
    EXPECT_EQ(log._pLastLine()->_pLogType(), LogType::Warning);
}

}  // namespace
