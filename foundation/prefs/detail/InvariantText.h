#pragma once

#include "foundation/prefs/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Text forms of numbers and dates in the preference store. One fixed form,
/// whatever the host's locale, so a value written on one device reads back on
/// any other:
///   - integers: decimal digits with an optional leading '-';
///   - doubles: the shortest text that reads back to the same value ("0.1",
///     "1e+300", "inf", "-inf", "nan"), '.' as the decimal point;
///   - date and time: "yyyy-MM-dd HH:mm:ss" (whole seconds, the fraction cut
///     off); a date alone: "yyyy-MM-dd".
/// Readers accept exactly these forms, with blanks around them, plus a leading
/// '+' on numbers and 'T' between date and time; anything else is "no value".
namespace PelkoEngine::detail {

std::string FormatInt64(std::int64_t value);
std::optional<std::int64_t> ParseInt64(std::string_view text);

std::string FormatDouble(double value);
std::optional<double> ParseDouble(std::string_view text);

/// Values outside the stored calendar range are clamped to it first.
std::string FormatDateTime(DateTime value);
std::string FormatDate(DateTime value);
/// A date alone reads as midnight of that day.
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace PelkoEngine::detail
