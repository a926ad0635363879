#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace PelkoEngine {

/// Resolution of a DateTime: 100 nanoseconds.
using DateTimeTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

/// A calendar date and time of day on the device's wall clock, with no time
/// zone attached (a local reading, not an instant). Differences are
/// DateTimeTicks. The calendar range kept in stored text is 0001-01-01
/// 00:00:00 to 9999-12-31 23:59:59.
using DateTime = std::chrono::local_time<DateTimeTicks>;

/// The smallest date and time: 1 January of year 1, 00:00:00. Marks "never".
inline constexpr DateTime DATETIME_MIN{std::chrono::local_days{std::chrono::year{1} / 1 / 1}.time_since_epoch()};
/// The largest: 31 December 9999, the last tick of the day.
inline constexpr DateTime DATETIME_MAX{std::chrono::local_days{std::chrono::year{10000} / 1 / 1}.time_since_epoch() -
                                       DateTimeTicks{1}};

}  // namespace PelkoEngine
