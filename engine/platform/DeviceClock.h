#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace kiln {

/// The device's own calendar clock: what the user set it to, in their time
/// zone. Not the engine clock (Time), which only measures elapsed time.
///
/// In the program it reads the host's system clock and its local time zone on
/// every call, so a change of either shows at once. Test worlds pin it: at the
/// start of every world it reads 2026-01-01 12:00:00 UTC in a zone of offset 0
/// and moves on with the world's real time (Time::realtimeSinceStartup), so a
/// test that steps frames sees the clock advance exactly as far.
/// Main thread only; allowed in any hook.
namespace DeviceClock {

/// Resolution: 100 nanoseconds.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using LocalTime = std::chrono::local_time<Ticks>;
using UtcTime = std::chrono::sys_time<Ticks>;

/// The local wall-clock reading.
LocalTime LocalNow();
/// The same instant in universal time.
UtcTime UtcNow();
/// Local minus universal time at `utc` (daylight saving included).
Ticks UtcOffset(UtcTime utc);
/// `utc` on the device's local wall clock.
LocalTime ToLocal(UtcTime utc);

/// Pins the clock: it reads `utc` now and advances with real time from here;
/// the local zone has the fixed offset `utcOffset`.
void SetForTest(UtcTime utc, Ticks utcOffset = Ticks::zero());
/// The same pin for a run that must repeat (a seeded autoplayed game): its
/// dates then follow the run's own clock, not the host's.
void Pin(UtcTime utc, Ticks utcOffset = Ticks::zero());
/// Moves a pinned clock by `delta`, as a user changing the device's clock would.
void ShiftForTest(Ticks delta);
/// Back to the host's clock and zone.
void UseHostClock();

}  // namespace DeviceClock
}  // namespace kiln
