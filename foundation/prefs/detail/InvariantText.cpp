/*
 * Converts integers, doubles and dates to and from text without consulting the locale. The number
 * parsers trim blanks, drop one leading plus and then demand that from_chars consume everything
 * left. Dates are read field by field with a moving position and checked against the calendar only
 * once all fields are in. Failure is reported as an empty optional, leaving the choice of default
 * to the caller.
 */
#include "foundation/prefs/detail/InvariantText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace PelkoEngine::detail {

namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Text made only of blanks must leave here, since the length below needs a real first
    // position. For " 42\n" first is 1 and last is 2, giving length 2.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// from_chars takes no '+'; a '+' must be followed by a digit or a letter of
// "inf"/"nan", never by another sign.
std::string_view StripPlus(std::string_view text) {
    // "+5" becomes "5", while "+-5" keeps its plus and is then refused by from_chars.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') return text.substr(1);
    return text;
}

// Exactly `count` decimal digits at `pos`; advances `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& out) {
    // Checking the length up front keeps the loop in bounds. A non-digit still leaves `pos` moved
    // past it, so callers give up after a failure instead of retrying.
    if (pos + static_cast<std::size_t>(count) > text.size()) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos++];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char expected) {
    if (pos >= text.size() || text[pos] != expected) return false;
    ++pos;
    return true;
}

}  // namespace

std::string FormatInt64(std::int64_t value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;   // 24 bytes hold any 64-bit integer
    return std::string(buffer, end);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    text = StripPlus(Trim(text));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12x" parses as 12 with
    // `end` short of the text's end; the last test rejects it. Values beyond 64 bits set `ec`.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FormatDouble(double value) {
    char buffer[64];
    // Without a precision argument, to_chars picks the shortest digits that restore the same
    // double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc{}) return "nan";   // cannot happen: 64 bytes hold any double
    return std::string(buffer, end);
}

std::optional<double> ParseDouble(std::string_view text) {
    text = StripPlus(Trim(text));
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FormatDateTime(DateTime value) {
    // Clamping keeps the year at four digits, which the fixed ten-character cut in FormatDate
    // depends on.
    value = std::clamp(value, DATETIME_MIN, DATETIME_MAX);
    // Floor, unlike a truncating cast, also rounds down before 1970. One tick before 1970-01-01
    // gives day 1969-12-31 and time 23:59:59, not a negative time of day.
    const auto day = std::chrono::floor<std::chrono::days>(value);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss<std::chrono::seconds> time{std::chrono::floor<std::chrono::seconds>(value - day)};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return buffer;
}

std::string FormatDate(DateTime value) { return FormatDateTime(value).substr(0, 10); }

std::optional<DateTime> ParseDateTime(std::string_view text) {
    text = Trim(text);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day))
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (pos < text.size()) {
        // A failed ReadChar leaves `pos` alone, so the second call tests the same character.
        if (!ReadChar(text, pos, ' ') && !ReadChar(text, pos, 'T')) return std::nullopt;
        if (!ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
            !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, second) || pos != text.size())
            return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // ok() knows month lengths and leap years, so 2023-02-29 fails and 2024-02-29 passes. It
    // accepts year 0, hence the separate year test.
    if (year < 1 || !ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return DateTime{std::chrono::local_days{ymd}.time_since_epoch() + std::chrono::hours{hour} +
                    std::chrono::minutes{minute} + std::chrono::seconds{second}};
}

}  // namespace PelkoEngine::detail
