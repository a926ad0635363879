/*
 * Checks what the log writer component leaves in KilnLog.txt under the persistent data path. A
 * message goes from kiln::Debug to the writer's OnLog and on to the open file, and a frame step,
 * an exception, a regained focus or closing makes it readable on disk. A record is the message,
 * the second line of the stack trace if there is one, and an empty line, with CRLF endings. Tests
 * that read the file without stepping first also check that the writer flushed by itself.
 */
#include "devtools/logging/DebugLogSerializer.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

std::string LogFilePath() { return kiln::Application::persistentDataPath() + "/KilnLog.txt"; }

// Binary mode keeps the carriage returns visible on platforms that translate line endings. A file
// that cannot be opened reads as an empty string, so an expected "" does not prove that the file
// exists.
std::string ReadLogFile() {
    std::ifstream in(LogFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteLogFile(const std::string& text) {
    std::ofstream out(LogFilePath(), std::ios::binary | std::ios::trunc);
    out << text;
}

std::string PathMessage() { return "[DebugLogSerializer] Log file path: " + LogFilePath(); }

class DebugLogSerializerTest : public ::testing::Test {
protected:
    // The writer's Awake has run by the time this returns, so a LogCapture meant to see its
    // messages must be created before the call.
    DebugLogSerializer& CreateWriter() { return *world.CreateObject("LogWriter").AddComponent<DebugLogSerializer>(); }

    kiln::test::World world;
};

// TraceLine needs no world, so this is a plain TEST. It has its own suite name because GoogleTest
// does not let TEST and TEST_F share one.
TEST(DebugLogSerializerTraceTest, TakesOnlyANonEmptySecondLine) {
    struct Case {
        const char* name;
        const char* stacktrace;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"one line without a line feed", "T1", std::nullopt},
        {"one line ending in a line feed", "T1\n", std::nullopt},
        {"two lines", "T1\nT2\n", "T2"},
        {"second line to the end", "T1\nT2", "T2"},
        {"three lines: only the second", "T1\nT2\nT3\n", "T2"},
        {"carriage return stays", "T1\r\nT2\r\n", "T2\r"},
    };
    // Comparing optionals keeps a missing line apart from an empty one. Lines are split at the
    // line feed alone, which is why the carriage return stays in the last case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DebugLogSerializer::TraceLine(c.stacktrace), c.line);
    }
}

TEST_F(DebugLogSerializerTest, ReplacesAnEarlierRunsFileAndWritesOnlyLaterMessages) {
    WriteLogFile("old run\r\n");
    kiln::Debug::Log("before the writer");
    kiln::test::LogCapture log;
    DebugLogSerializer& writer = CreateWriter();
    EXPECT_EQ(log.Count(kiln::LogType::Log, PathMessage()), 1);
    EXPECT_EQ(DebugLogSerializer::_sLogFilePath(), LogFilePath());
    EXPECT_TRUE(writer._pIsOpen());
    kiln::Debug::Log("hello");
    kiln::Debug::LogWarning("");
    world.Step();   // the frame's flush
    // The old text, the earlier message and the writer's own path message are all absent. "hello"
    // gives its text, a CRLF and an empty line; the empty warning gives just two CRLFs.
    EXPECT_EQ(ReadLogFile(), "hello\r\n\r\n\r\n\r\n");
}

TEST_F(DebugLogSerializerTest, RecordsCarryTheTraceLine) {
    DebugLogSerializer& writer = CreateWriter();
    // OnLog is called directly so that the test can choose the stack trace. The three log types
    // produce the same layout, with no mark of the type.
    writer.OnLog("M", "T1\nT2\n", kiln::LogType::Log);
    writer.OnLog("N", "T1\n", kiln::LogType::Error);
    writer.OnLog("", "T1\nT2\nT3", kiln::LogType::Warning);
    world.Step();
    EXPECT_EQ(ReadLogFile(), "M\r\nT2\r\n\r\nN\r\n\r\n\r\nT2\r\n\r\n");
}

TEST_F(DebugLogSerializerTest, AnExceptionIsFollowedByTheMarkerAndFlushedAtOnce) {
    CreateWriter();
    kiln::test::LogCapture log;
    kiln::Debug::Log("first");
    // The forced flush must also bring out "first", which was written before it, and the marker
    // follows the exception's own record.
    kiln::Debug::LogException("boom");
    log.Count(kiln::LogType::Exception, "boom");
    // No frame has run: only the forced flush can have put these on disk.
    EXPECT_EQ(ReadLogFile(), "first\r\n\r\nboom\r\n\r\nException detected! Flushing log file!\r\n\r\n");
}

TEST_F(DebugLogSerializerTest, GainingFocusWritesThePauseMarkerAndLosingItNothing) {
    CreateWriter();
    kiln::Application::NotifyFocus(false);
    EXPECT_EQ(ReadLogFile(), "");
    kiln::Application::NotifyFocus(true);
    // No step lies between the notification and this read, so the marker has to be flushed at
    // once.
    EXPECT_EQ(ReadLogFile(), "Application was paused!\r\n\r\n");
}

// Logs from the hooks that run after the writer's own at the end of a run.
class QuitTalker final : public kiln::Behaviour {
    KILN_COMPONENT(QuitTalker, kiln::Behaviour);

protected:
    void OnApplicationQuit() override { kiln::Debug::Log("a later quit hook"); }
    void OnDestroy() override { kiln::Debug::Log("destroyed at shutdown"); }
};

// The writer's quit hook runs first (it is made first), yet what the later
// quit hooks, the destruction and the final save say must reach the file,
// with the closing marker last and nothing after the engine has shut down.
TEST_F(DebugLogSerializerTest, AQuitRunKeepsEveryMessageUntilTheEngineHasShutDown) {
    DebugLogSerializer& writer = CreateWriter();
    world.CreateObject("Talker").AddComponent<QuitTalker>();
    kiln::Debug::Log("last words");
    kiln::Engine::NotifyQuit();
    // Quitting must leave the file open, or the messages from the later hooks would be lost.
    EXPECT_TRUE(writer._pIsOpen());
    // Shutdown destroys the objects, so `writer` must not be used after this line.
    kiln::Engine::Shutdown();
    kiln::Debug::Log("too late");
    EXPECT_EQ(ReadLogFile(),
              "last words\r\n\r\na later quit hook\r\n\r\ndestroyed at shutdown\r\n\r\n"
              "External Message Handler destroyed [OnApplicationQuit]\r\n\r\n");
}

TEST_F(DebugLogSerializerTest, DestructionWithoutQuitClosesWithItsOwnTagAndStopsListening) {
    DebugLogSerializer& writer = CreateWriter();
    kiln::Debug::Log("one");
    kiln::DestroyImmediate(&writer.gameObject());
    kiln::Debug::Log("two");
    // The tag tells which way the writer ended, here by destruction and not by a quit. Closing
    // also puts the records on disk without a frame.
    EXPECT_EQ(ReadLogFile(), "one\r\n\r\nExternal Message Handler destroyed [OnDestroy]\r\n\r\n");
}

// A second writer in one run must not truncate the file the first one keeps.
TEST_F(DebugLogSerializerTest, ASecondWriterInOneRunAppends) {
    DebugLogSerializer& first = CreateWriter();
    kiln::Debug::Log("kept");
    world.Step();
    DebugLogSerializer& second = CreateWriter();
    EXPECT_TRUE(second._pIsOpen());
    kiln::DestroyImmediate(&first.gameObject());
    kiln::DestroyImmediate(&second.gameObject());
    const std::string text = ReadLogFile();
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test; on failure the whole text is printed.
    EXPECT_EQ(text.rfind("kept\r\n\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("[OnDestroy]"), std::string::npos);
}

TEST_F(DebugLogSerializerTest, AFileThatCannotBeCreatedIsReportedAndMessagesAreDropped) {
    // create_directories makes the last part of the path a folder as well, so opening that path as
    // a file fails.
    std::filesystem::create_directories(LogFilePath());   // a folder in the file's place
    kiln::test::LogCapture log;
    DebugLogSerializer& writer = CreateWriter();
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[DebugLogSerializer] Awake: cannot create the log file"), 1);
    EXPECT_FALSE(writer._pIsOpen());
    // No expectation follows: dropping a message, stepping and being destroyed simply have to run
    // through with no file open.
    kiln::Debug::Log("dropped");
    world.Step();
    kiln::DestroyImmediate(&writer.gameObject());
}

}  // namespace
