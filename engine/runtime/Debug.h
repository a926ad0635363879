#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace kiln {

class Object;

/// Severity of a log message, most severe first.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* ToString(LogType type);

/// The engine log. Every message goes to stderr (unless muted) and to the
/// listeners of Application::logMessageReceived, with the context object's
/// text form appended. A listener that logs from inside its own callback does
/// not re-enter the event: the nested message still goes to stderr.
namespace Debug {

void Log(std::string_view message, const Object* context = nullptr);
void LogWarning(std::string_view message, const Object* context = nullptr);
void LogError(std::string_view message, const Object* context = nullptr);
void LogAssertion(std::string_view message, const Object* context = nullptr);
void LogException(std::string_view message, const Object* context = nullptr);
void LogFormatted(LogType type, std::string_view message, const Object* context = nullptr);

/// Stderr echo on (default) or off; listeners always receive messages.
void SetEchoToStderr(bool echo);
/// Only messages at this severity or worse are echoed (default: Log, all).
void SetEchoLevel(LogType leastSevere);

}  // namespace Debug

namespace detail {
void AssertFailed(const char* condition, std::string_view fix, std::source_location where);
}

}  // namespace kiln

/// Misuse of an engine or library API. The failed condition and the fix are
/// logged at Assert level (a test's log capture fails the test on it) and the
/// caller goes on, so the statement after the macro must return safely.
#define KILN_ASSERT(cond, fix)                                                       \
    do {                                                                             \
        if (!(cond)) ::kiln::detail::AssertFailed(#cond, (fix), std::source_location::current()); \
    } while (0)
