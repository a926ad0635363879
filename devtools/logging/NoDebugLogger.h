#pragma once

namespace kiln {
class Object;
}

/// A logger with the engine log's shape that logs nowhere, for code that is
/// to stay silent. Every call returns at once, whatever it is given.
class NoDebugLogger final {
public:
    NoDebugLogger() = delete;

    template <class T> static void Log(const T&) {}
    template <class T> static void Log(const T&, const kiln::Object*) {}
    template <class T> static void LogWarning(const T&) {}
    template <class T> static void LogWarning(const T&, const kiln::Object*) {}
    template <class T> static void LogError(const T&) {}
    template <class T> static void LogError(const T&, const kiln::Object*) {}
};
