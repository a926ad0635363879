#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace kiln {

class Object;
struct Color;
struct Vector3;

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

/// A world-space line drawn over the scene by every camera, for `duration`
/// seconds of game time from the call (the fixed-step clock inside
/// FixedUpdate); a time scale of 0 holds it. Whatever the duration, the
/// first render phase after the call draws it, so 0 means exactly one frame:
/// this frame's when called before rendering (FixedUpdate, Update,
/// LateUpdate, routines, OnDrawGizmos), the next frame's when called later
/// (OnGUI, end of frame). Lines from several fixed steps of one frame all
/// show in that frame. With `depthTest` the scene's meshes hide it where
/// they are nearer. Allowed anywhere on the main thread; headless runs
/// record it without drawing.
/// (The math types are only declared here, as they include this header.)
void DrawLine(Vector3 start, Vector3 end);   // white
void DrawLine(Vector3 start, Vector3 end, Color color, float duration = 0.0f, bool depthTest = true);
/// DrawLine from `start` to start + dir (dir is not normalised: its length is the line's).
void DrawRay(Vector3 start, Vector3 dir);    // white
void DrawRay(Vector3 start, Vector3 dir, Color color, float duration = 0.0f, bool depthTest = true);

}  // namespace Debug

namespace detail {
/// Logs the failed check; always false, so KILN_ASSERT can yield it.
bool AssertFailed(const char* condition, std::string_view fix, std::source_location where);
}

}  // namespace kiln

/// Misuse of an engine or library API. The failed condition and the fix are
/// logged at Assert level (a test's log capture fails the test on it) and the
/// caller goes on. The macro yields the condition, so the check is written
/// once and the caller refuses the call on the same test:
///
///     if (!KILN_ASSERT(mass > 0.0f, "Rigidbody::SetMass takes a mass above 0 kg")) return;
///
/// `fix` is evaluated only when the check fails.
#define KILN_ASSERT(cond, fix) \
    (static_cast<bool>(cond) ? true : ::kiln::detail::AssertFailed(#cond, (fix), std::source_location::current()))
