#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/runtime/Debug.h"

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

/// Copies every message of the engine's log into "/KilnLog.txt" in the
/// persistent data folder, so the log of the last run can be read after it.
/// Placed on a scene object (the program adds one at start-up); lives as long
/// as that object. Main thread only.
///
/// File format, UTF-8 without a byte-order mark, lines ended by CR LF: one
/// record per log message and per marker: the message, CR LF; when the
/// message's stack text has a second line (the text between its first and
/// second LF, or to its end) and that line is not empty: the line, CR LF;
/// then CR LF, so an empty line closes every record. The level is not
/// written. Markers: "Exception detected! Flushing log file!" after an
/// exception-level message, "Application was paused!" when the application
/// gains focus, "External Message Handler destroyed [<hook>]" when the log is
/// finalised: "OnDestroy" when the writer is destroyed during the run,
/// "OnApplicationQuit" when the run quits.
///
/// The first writer of a run creates the file anew (an earlier run's file is
/// replaced); a later writer in the same run appends to it, so it never wipes
/// what this run already wrote. Records are buffered and flushed once per
/// frame (LateUpdate), after an exception marker, after the focus marker and
/// at finalisation. A file that cannot be opened is one error naming it; the
/// writer then drops every message. Destroyed during the run, the writer
/// finalises at once and nothing more reaches the file. After quit the file
/// holds every message of the run: the quit hook only flushes; when the
/// writer is destroyed after quit, the file stays open (without the writer)
/// until the engine has shut down (the last quit hooks, the OnDestroy hooks,
/// the final preference save), and the "[OnApplicationQuit]" marker is its
/// last record. The listener never logs, so it cannot feed itself.
class DebugLogSerializer final : public kiln::Behaviour {
    KILN_COMPONENT(DebugLogSerializer, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[DebugLogSerializer] ";
    static constexpr std::string_view NEW_LINE = "\r\n";
    static constexpr std::string_view LOG_FILE_NAME = "/KilnLog.txt";

    /// The file the first writer of this run opened; empty before that. Each
    /// test world starts with it empty.
    static const std::string& _sLogFilePath();

    /// True while records reach the file (opened, not yet finalised).
    bool _pIsOpen() const { return _logFileStream.has_value(); }

    /// The log listener: one record, then, for an exception, the exception
    /// marker and a flush.
    void OnLog(const std::string& message, const std::string& stacktrace, kiln::LogType type);
    /// One record (see above); nothing while no file is open. No flush.
    void WriteToLogFile(std::string_view newMessage, std::optional<std::string_view> stackTrace = std::nullopt);
    /// The closing marker tagged `endOfFile`, a flush, and the file let go;
    /// nothing when no file is open.
    void FinaliseLog(std::string_view endOfFile);

    /// The second line of a stack text, or none (see the file format).
    static std::optional<std::string> TraceLine(std::string_view stacktrace);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool isPaused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Flush();

    std::string _newLineBytes;
    std::optional<std::ofstream> _logFileStream;
    bool _quitEnded = false;   // OnApplicationQuit ran: the file outlives this writer
    kiln::Subscription _logListener;
};
