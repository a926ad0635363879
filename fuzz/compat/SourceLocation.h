// Forced into every file of a fuzz build (FuzzFlags.cmake). Debian 12's
// clang 14 lacks the builtin that libstdc++'s <source_location> needs, so
// that header declares nothing there; this gives the same class from the
// older builtins clang 14 has. Newer compilers skip it.
#pragma once

#include <version>

#if !defined(__cpp_lib_source_location) && defined(__clang__)
#include <cstdint>

namespace std {
struct source_location {
    static constexpr source_location current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                             unsigned line = __builtin_LINE(), unsigned column = __builtin_COLUMN()) noexcept {
        source_location where;
        where._file = file;
        where._function = function;
        where._line = line;
        where._column = column;
        return where;
    }
    constexpr source_location() noexcept = default;
    constexpr uint_least32_t line() const noexcept { return _line; }
    constexpr uint_least32_t column() const noexcept { return _column; }
    constexpr const char* file_name() const noexcept { return _file; }
    constexpr const char* function_name() const noexcept { return _function; }

private:
    const char* _file = "";
    const char* _function = "";
    uint_least32_t _line = 0;
    uint_least32_t _column = 0;
};
}  // namespace std
#endif
