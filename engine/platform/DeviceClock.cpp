/*
 * Gives calendar time from one of two sources: the host's system clock and zone, or a pin holding
 * a start instant, the engine's real time at that moment and a fixed offset. UtcNow and UtcOffset
 * choose the source by whether a pin exists, and the local readings are built from those two, so
 * they follow the same choice.
 */
#include "engine/platform/DeviceClock.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"

#include <time.h>

#include <ctime>
#include <optional>

namespace kiln::DeviceClock {

namespace {

struct PinnedClock {
    UtcTime utcAtPin;
    double realtimeAtPin = 0.0;
    Ticks utcOffset{};
};

std::optional<PinnedClock>& Pinned() {
    static ContextSlot<std::optional<PinnedClock>> pinned;
    return pinned.Get();
}

Ticks RealtimeSincePin(const PinnedClock& pin) {
    const double seconds = Time::realtimeSinceStartupAsDouble() - pin.realtimeAtPin;
    // The cast drops any fraction of a 100-nanosecond tick.
    return std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(seconds));
}


}  // namespace

UtcTime UtcNow() {
    if (const auto& pin = Pinned()) return pin->utcAtPin + RealtimeSincePin(*pin);
    return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

Ticks UtcOffset(UtcTime utc) {
    if (const auto& pin = Pinned()) return pin->utcOffset;
    // g++ 12 has no time-zone database in <chrono>; the C library's has the
    // zone's offset at that instant, daylight saving included.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(utc));
    std::tm parts{};
    // If the conversion fails, the offset is zero and local time reads the same as UTC.
    if (!::localtime_r(&seconds, &parts)) return Ticks::zero();
    // tm_gmtoff counts seconds east of UTC: 3600 becomes 36,000,000,000 ticks, or one hour ahead.
    return std::chrono::duration_cast<Ticks>(std::chrono::seconds{parts.tm_gmtoff});
}

LocalTime ToLocal(UtcTime utc) { return LocalTime{utc.time_since_epoch() + UtcOffset(utc)}; }

LocalTime LocalNow() { return ToLocal(UtcNow()); }

void SetForTest(UtcTime utc, Ticks utcOffset) {
    Pinned() = PinnedClock{utc, Time::realtimeSinceStartupAsDouble(), utcOffset};
}

void ShiftForTest(Ticks delta) {
    // Without a pin this does nothing; the host's clock is not touched.
    if (auto& pin = Pinned()) pin->utcAtPin += delta;
}

void UseHostClock() { Pinned().reset(); }

void Pin(UtcTime utc, Ticks utcOffset) { SetForTest(utc, utcOffset); }

}  // namespace kiln::DeviceClock
