/*
 * Copies engine log messages to a text file that stays open across frames. Awake opens the stream
 * and subscribes OnLog, which picks a trace line and passes both texts through WriteToLogFile to
 * WriteRecord, while LateUpdate flushes what the frame buffered. An empty stream optional means
 * closed, and writes are then dropped. There are two endings: destruction without a quit finalises
 * the file at once, while destruction after a quit moves the stream into the shared LateLog, which
 * FinishLateLog closes once the engine has shut down.
 */
#include "devtools/logging/DebugLogSerializer.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <string>

namespace {

// Awake stores the path here before it tries to open the file, so it is set even when opening
// fails.
std::string& LogFilePath() {
    static kiln::ContextSlot<std::string> path;
    return path.Get();
}

// After quit the writer's object is destroyed before the last messages of
// the run (later quit hooks, the final save, OnDestroy hooks): its file then
// lives on here until the engine has shut down, and the closing marker is
// written last.
struct LateLog {
    std::ofstream out;
    std::string newLine;
    std::string endOfFile;
    kiln::Subscription listener;
};

std::optional<LateLog>& Late() {
    static kiln::ContextSlot<std::optional<LateLog>> late;
    return late.Get();
}

void WriteRecord(std::ofstream& out, const std::string& newLine, std::string_view message, std::optional<std::string_view> trace) {
    out << message << newLine;
    if (trace && !trace->empty()) out << *trace << newLine;
    out << newLine;
}

// Called after engine shutdown, and by OnDestroy before it stores another late log. The listener
// goes first so that no message can follow the closing marker.
void FinishLateLog() {
    std::optional<LateLog>& late = Late();
    if (!late) return;
    late->listener.Reset();
    WriteRecord(late->out, late->newLine, "External Message Handler destroyed [" + late->endOfFile + "]", std::nullopt);
    late->out.flush();
    late.reset();
}

// The initialiser runs once with the program's statics, so the hook is registered a single time
// however many writers are created.
const bool kLogFilePathReset = [] {
    kiln::Engine::RegisterAfterShutdown(&FinishLateLog);
    return true;
}();

}  // namespace

const std::string& DebugLogSerializer::_sLogFilePath() {
    (void)kLogFilePathReset;
    return LogFilePath();
}

// "A\nB\nC" gives "B" and "A\nB" also gives "B", because substr accepts npos as a length. "A"
// alone and "A\n\nC" give nothing.
std::optional<std::string> DebugLogSerializer::TraceLine(std::string_view stacktrace) {
    const std::size_t firstBreak = stacktrace.find('\n');
    if (firstBreak == std::string_view::npos) return std::nullopt;
    std::string_view rest = stacktrace.substr(firstBreak + 1);
    rest = rest.substr(0, rest.find('\n'));
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

void DebugLogSerializer::Awake() {
    const std::string path = kiln::Application::persistentDataPath() + std::string(LOG_FILE_NAME);
    // A second writer in one run must not wipe what the first one wrote.
    const bool isFirstThisRun = LogFilePath() != path;
    LogFilePath() = path;
    kiln::Debug::Log(std::string(LOG_TAG) + "Log file path: " + path);

    _logListener = kiln::Application::logMessageReceived().Subscribe(
        [this](const std::string& message, const std::string& stacktrace, kiln::LogType type) { OnLog(message, stacktrace, type); });
    _newLineBytes = std::string(NEW_LINE);

    // Binary mode stops platforms that translate line ends from turning the CR LF of each record
    // into CR CR LF.
    const auto mode = std::ios::out | std::ios::binary | (isFirstThisRun ? std::ios::trunc : std::ios::app);
    _logFileStream.emplace(path, mode);
    if (!*_logFileStream) {
        // The listener is already subscribed here, so the optional is emptied before the error is
        // logged; WriteToLogFile then drops that message instead of writing to a failed stream.
        _logFileStream.reset();
        kiln::Debug::LogError(std::string(LOG_TAG) + "Awake: cannot create the log file " + path);
    }
}

void DebugLogSerializer::LateUpdate() { Flush(); }

void DebugLogSerializer::OnApplicationFocus(bool isPaused) {
    if (!isPaused || !_pIsOpen()) return;
    WriteToLogFile("Application was paused!");
    Flush();
}

void DebugLogSerializer::OnApplicationQuit() {
    // Other quit hooks and the final save still log: keep the file open.
    if (!_pIsOpen()) return;
    // Set only while a file is open; OnDestroy reads it to choose between finalising and handing
    // the stream over.
    _quitEnded = true;
    Flush();
}

void DebugLogSerializer::OnDestroy() {
    _logListener.Reset();
    if (!_quitEnded || !_logFileStream) {
        FinaliseLog("OnDestroy");
        return;
    }
    Flush();
    // Without this call, the emplace below would destroy an earlier late log before its closing
    // marker was written.
    FinishLateLog();   // at most one file outlives its writer
    LateLog& late = Late().emplace();
    late.out = std::move(*_logFileStream);
    // A moved-from stream would still count as a value, so the optional is reset to make _pIsOpen
    // report false.
    _logFileStream.reset();
    late.newLine = _newLineBytes;
    late.endOfFile = "OnApplicationQuit";
    late.listener = kiln::Application::logMessageReceived().Subscribe(
        [](const std::string& message, const std::string& stacktrace, kiln::LogType) {
            // The log is looked up on each message instead of through a captured writer, because
            // the writer no longer exists when this runs.
            LateLog* log = Late() ? &*Late() : nullptr;
            if (!log) return;
            const std::optional<std::string> traceLine = TraceLine(stacktrace);
            WriteRecord(log->out, log->newLine, message, traceLine ? std::optional<std::string_view>(*traceLine) : std::nullopt);
        });
}

void DebugLogSerializer::OnLog(const std::string& message, const std::string& stacktrace, kiln::LogType type) {
    const std::optional<std::string> traceLine = TraceLine(stacktrace);
    WriteToLogFile(message, traceLine ? std::optional<std::string_view>(*traceLine) : std::nullopt);
    if (type == kiln::LogType::Exception && _pIsOpen()) {
        WriteToLogFile("Exception detected! Flushing log file!");
        Flush();
    }
}

void DebugLogSerializer::WriteToLogFile(std::string_view newMessage, std::optional<std::string_view> stackTrace) {
    if (!_logFileStream) return;
    WriteRecord(*_logFileStream, _newLineBytes, newMessage, stackTrace);
}

void DebugLogSerializer::FinaliseLog(std::string_view endOfFile) {
    if (!_logFileStream) return;
    WriteToLogFile("External Message Handler destroyed [" + std::string(endOfFile) + "]");
    Flush();
    _logFileStream.reset();
}

void DebugLogSerializer::Flush() {
    if (_logFileStream) _logFileStream->flush();
}
