/*
 * Checks the device clock in its two modes: pinned, as each test world leaves it, and following
 * the host. Pinned time moves with world frames or an explicit shift, and the local reading is UTC
 * plus the pinned zone offset.
 */
#include "engine/platform/DeviceClock.h"

#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using kiln::DeviceClock::Ticks;
using kiln::DeviceClock::UtcTime;

// Builds a UTC instant from a calendar day plus a time of day, so expected values read as dates.
UtcTime Utc(year_month_day day, hours h, minutes m = minutes{0}, seconds s = seconds{0}) {
    return UtcTime{sys_days{day}.time_since_epoch() + h + m + s};
}

TEST(DeviceClockTest, TestWorldsPinTheClockAndItAdvancesWithTheirFrames) {
    kiln::test::World world;
    const UtcTime start = kiln::DeviceClock::UtcNow();
    EXPECT_EQ(start, Utc(year{2026} / 1 / 1, hours{12}));
    EXPECT_EQ(kiln::DeviceClock::LocalNow().time_since_epoch(), start.time_since_epoch());

    world.Step(50, 0.02f);  // one second of real time
    // The step length is a float and 0.02 has no exact binary form, so the sum is compared with a
    // tolerance.
    EXPECT_NEAR(duration<double>(kiln::DeviceClock::UtcNow() - start).count(), 1.0, 1e-3);
}

TEST(DeviceClockTest, PinnedZoneAndShiftMoveTheLocalReading) {
    kiln::test::World world;
    kiln::DeviceClock::SetForTest(Utc(year{2026} / 12 / 17, hours{16}, minutes{34}, seconds{40}), hours{1});
    const auto local = kiln::DeviceClock::LocalNow();
    // 16:34:40 UTC with a one-hour offset reads 17:34:40 locally.
    EXPECT_EQ(floor<seconds>(local).time_since_epoch(),
              (sys_days{year{2026} / 12 / 17}.time_since_epoch() + hours{17} + minutes{34} + seconds{40}));

    kiln::DeviceClock::ShiftForTest(duration_cast<Ticks>(hours{-2}));
    // The shift carries the local reading from 17:34:40 back to 15:34:40, which is -7200 seconds.
    EXPECT_EQ(floor<seconds>(kiln::DeviceClock::LocalNow()) - floor<seconds>(local), seconds{-7200});
}

TEST(DeviceClockTest, HostClockIsNearTheSystemClock) {
    kiln::test::World world;
    kiln::DeviceClock::UseHostClock();
    const auto diff = kiln::DeviceClock::UtcNow() - time_point_cast<Ticks>(system_clock::now());
    EXPECT_LT(std::chrono::abs(diff), duration_cast<Ticks>(seconds{5}));
}

}  // namespace
