/*
 * Routes log messages to stderr and to the listeners of Application::logMessageReceived, and hands
 * debug lines to detail::DebugLines. The short log calls and failed assertions all end in
 * LogFormatted, which applies the echo switch and echo level to the stderr copy alone. Those two
 * settings and the re-entry flag are plain namespace variables, so they keep their values when an
 * engine context is destroyed.
 */
#include "engine/runtime/Debug.h"

#include "engine/core/Object.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/detail/DebugLines.h"

#include <cstdio>
#include <string>

namespace kiln {

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {
bool gEcho = true;
LogType gEchoLevel = LogType::Log;
bool gInListener = false;

// Ranks the types for the echo filter, 0 being the worst. The enum's own values cannot be compared
// for this, as Exception is 4 there yet ranks above Error.
int Severity(LogType t) {
    switch (t) {
        case LogType::Exception: return 0;
        case LogType::Error: return 1;
        case LogType::Assert: return 1;
        case LogType::Warning: return 2;
        case LogType::Log: return 3;
    }
    return 3;
}
}  // namespace

namespace Debug {

void LogFormatted(LogType type, std::string_view message, const Object* context) {
    std::string text(message);
    // With the level at Warning (rank 2), an Error (1) is echoed and a Log (3) is not. Error and
    // Assert share rank 1, so setting either as the level lets both through.
    if (gEcho && Severity(type) <= Severity(gEchoLevel)) {
        std::string line = text;
        // The context's text goes into the echoed line; the listeners below are handed the bare
        // message.
        if (context) line += " [" + context->ToString() + "]";
        std::fprintf(stderr, "%s%s\n", type == LogType::Log ? "" : (std::string(ToString(type)) + ": ").c_str(), line.c_str());
    }
    if (gInListener) return;   // a listener's own messages do not come back to it
    gInListener = true;
    try {
        Application::logMessageReceived().Invoke(text, std::string(), type);
    } catch (...) {
        // A failing listener must not take the logger down with it.
    }
    // Reached after a throw too, since the catch swallows it. If the flag stayed set, listeners
    // would get no later message.
    gInListener = false;
}

void Log(std::string_view m, const Object* c) { LogFormatted(LogType::Log, m, c); }
void LogWarning(std::string_view m, const Object* c) { LogFormatted(LogType::Warning, m, c); }
void LogError(std::string_view m, const Object* c) { LogFormatted(LogType::Error, m, c); }
void LogAssertion(std::string_view m, const Object* c) { LogFormatted(LogType::Assert, m, c); }
void LogException(std::string_view m, const Object* c) { LogFormatted(LogType::Exception, m, c); }
void SetEchoToStderr(bool echo) { gEcho = echo; }
void SetEchoLevel(LogType leastSevere) { gEchoLevel = leastSevere; }

void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    detail::DebugLines::Add(start, end, color, duration, depthTest);
}

void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color::white()); }

void DrawRay(Vector3 start, Vector3 dir) { DrawRay(start, dir, Color::white()); }

// The end point is relative to the start: start (1, 0, 0) with dir (0, 2, 0) gives a line to (1,
// 2, 0).
void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest) {
    detail::DebugLines::Add(start, start + dir, color, duration, depthTest);
}

}  // namespace Debug

namespace detail {
bool AssertFailed(const char* condition, std::string_view fix, std::source_location where) {
    std::string text = std::string("Assertion failed: ") + condition + " (" + std::string(fix) + ") at " + where.file_name() + ":" +
                       std::to_string(where.line());
    Debug::LogAssertion(text);
    return false;
}
}  // namespace detail

}  // namespace kiln
