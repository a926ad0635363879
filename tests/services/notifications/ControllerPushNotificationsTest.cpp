/*
 * Checks how reminders are timed and when they are handed to the notification package. The two
 * static helpers, which read a time of day and move a delay into the receive window, are tested
 * with tables of cases. The remaining tests build a controller in a fresh world and drive it with
 * pause, focus and quit signals, or with start-up frames, then read the result from
 * LocalNotifications. Tests that schedule create the AndroidFacade before the controller. The
 * notification switch, the pending list and the player preferences are static state that tests and
 * controller share.
 */
#include "services/notifications/ControllerPushNotifications.h"

#include "engine/core/FieldCodec.h"
#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationProxy.h"

#include "services/android/AndroidFacade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Desktop = kiln::AndroidDesktop;
using Controller = ControllerPushNotifications;
using PelkoEngine::DateTime;
using PelkoEngine::DateTimeTicks;
using kiln::LogType;
using kiln::platform::LocalNotifications;
using namespace std::chrono_literals;

// The result is an offset from midnight in clock ticks, the unit of the window bounds and of
// ParseTimeOfDay's result; Tod(21, 15) is 21 hours and 15 minutes.
DateTimeTicks Tod(int hours, int minutes) { return std::chrono::duration_cast<DateTimeTicks>(std::chrono::hours(hours) + std::chrono::minutes(minutes)); }

// 2026-01-01 plus `day` days at the time of day.
DateTime At(int day, int hours, int minutes) {
    // Day 0 is the first of January. Local days carry no time zone, so a clock change cannot shift
    // the differences taken between two of these times.
    return DateTime(std::chrono::local_days(std::chrono::year(2026) / 1 / 1).time_since_epoch()) + std::chrono::days(day) +
           Tod(hours, minutes);
}

// DelayIntoWindow takes and returns seconds from now, not a date. In the first case the fire time
// is 19.5 hours ahead, 70200 s; moving it to 09:00 makes it 21 hours, 75600 s.
TEST(ControllerPushNotificationsTest, FireTimesOutsideTheWindowMoveToItsNextStart) {
    struct Case {
        const char* name;
        DateTimeTicks from, until;
        DateTime fire;      // now + the entry's delay
        DateTime expected;  // where it fires
        // The move is told relative to the day of the fire time, not to today: 07:30 tomorrow
        // moved to 09:00 tomorrow is SAME_DAY, while 22:15 today moved to 09:00 tomorrow is
        // NEXT_DAY.
        Controller::EWindowMove move;
    };
    using M = Controller::EWindowMove;
    // Both ends belong to the window, so a reminder due exactly at 21:00 or 09:00 stays where it
    // is. When from is later than until, the window runs over midnight, and the gap from 06:00 to
    // 22:00 is what gets moved.
    const Case cases[] = {
        {"early morning", Tod(9, 0), Tod(21, 0), At(1, 7, 30), At(1, 9, 0), M::SAME_DAY},
        {"late evening", Tod(9, 0), Tod(21, 0), At(0, 22, 15), At(1, 9, 0), M::NEXT_DAY},
        {"at the end", Tod(9, 0), Tod(21, 0), At(0, 21, 0), At(0, 21, 0), M::NONE},
        {"at the start", Tod(9, 0), Tod(21, 0), At(1, 9, 0), At(1, 9, 0), M::NONE},
        {"inside", Tod(9, 0), Tod(21, 0), At(0, 15, 0), At(0, 15, 0), M::NONE},
        // A window across midnight receives at night and moves only the daytime gap.
        {"night, after midnight", Tod(22, 0), Tod(6, 0), At(1, 5, 0), At(1, 5, 0), M::NONE},
        {"day gap", Tod(22, 0), Tod(6, 0), At(1, 7, 0), At(1, 22, 0), M::SAME_DAY},
        {"night, before midnight", Tod(22, 0), Tod(6, 0), At(0, 23, 0), At(0, 23, 0), M::NONE},
        {"at the night start", Tod(22, 0), Tod(6, 0), At(0, 22, 0), At(0, 22, 0), M::NONE},
        {"at the night end", Tod(22, 0), Tod(6, 0), At(1, 6, 0), At(1, 6, 0), M::NONE},
    };
    // Noon lies before the fire times of day 0 in the table, so the delays are positive.
    const DateTime now = At(0, 12, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controller::EWindowMove move = M::NONE;
        const std::int64_t delay =
            Controller::DelayIntoWindow(now, std::chrono::duration_cast<std::chrono::seconds>(c.fire - now).count(), c.from,
                                        c.until, &move);
        EXPECT_EQ(delay, std::chrono::duration_cast<std::chrono::seconds>(c.expected - now).count());
        EXPECT_EQ(move, c.move);
    }
}

TEST(ControllerPushNotificationsTest, AMovedDelayDropsTheFractionOfASecond) {
    // 20:59:59 is 75599 s, one less than the whole 21 hours. The pointer for the move may be left
    // out, as here.
    const DateTime now = At(0, 12, 0) + 700ms;
    // Fires at 22:00:00.7, past the end: 09:00 tomorrow is 20:59:59.3 away.
    EXPECT_EQ(Controller::DelayIntoWindow(now, 10 * 3600, Tod(9, 0), Tod(21, 0)), 20 * 3600 + 59 * 60 + 59);
}

// An accepted text gives its time of day alone: a leading date is dropped, spaces around it are
// ignored and seconds are optional. The whole text has to fit, so a trailing letter or a missing
// minute part gives nullopt instead of a partial result.
TEST(ControllerPushNotificationsTest, ReadsWindowTextsAsTimesOfDay) {
    struct Case {
        const char* text;
        std::optional<DateTimeTicks> timeOfDay;
    };
    // With AM or PM the hour is read on the 12-hour clock: 12:30 am becomes 00:30 and 13:00 PM is
    // refused. Without a suffix the hours end at 23, so 24:00 is refused too.
    const Case cases[] = {
        {"09:00", Tod(9, 0)},
        {"9:05:30", Tod(9, 5) + 30s},
        {" 21:00 ", Tod(21, 0)},
        {"2025-03-04 21:15", Tod(21, 15)},
        {"9:00 PM", Tod(21, 0)},
        {"12:30 am", Tod(0, 30)},
        {"", std::nullopt},
        {"9", std::nullopt},
        {"24:00", std::nullopt},
        {"09:60", std::nullopt},
        {"13:00 PM", std::nullopt},
        {"nine", std::nullopt},
        {"09:00x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Controller::ParseTimeOfDay(c.text), c.timeOfDay);
    }
}

// The bridge, the facade (made on first use) and a scheduler with two
// reminders and an empty entry.
Controller& MakeController(kiln::test::World& world, std::string from = "", std::string until = "") {
    // Called for its effect: the bridge has to exist before the controller schedules through it.
    AndroidFacade::_pInstance();
    auto* controller = world.CreateObject("Reminders").AddComponent<Controller>();
    // The third entry has a body but no title and still counts as a reminder; the default-made
    // second one is the empty entry that a pass skips.
    controller->_notifications = {Controller::NoteData(3600, "Come back", "Your hat misses you"), Controller::NoteData(),
                                  Controller::NoteData(86400, "", "A new race awaits")};
    // The fields are filled after AddComponent has returned, so the tests rely on the controller
    // reading them when it schedules, not when it is created. Both bounds default to empty texts,
    // which ParseTimeOfDay refuses, so the delays then stay unmoved.
    controller->_receiveFromTimeOfDay = std::move(from);
    controller->_receiveUntilTimeOfDay = std::move(until);
    return *controller;
}

// Fire times are points on the device clock, so the clock is subtracted to get the seconds left.
// It is read after scheduling, which is why callers compare with a tolerance.
std::vector<double> PendingDelays() {
    std::vector<double> delays;
    for (const auto& n : LocalNotifications::pendingNotifications()) delays.push_back(n.fireTime - LocalNotifications::deviceTime());
    return delays;
}

TEST(ControllerPushNotificationsTest, TakesItsRemindersAndWindowFromSceneData) {
    kiln::test::World world;
    auto* controller = world.CreateObject("Reminders").AddComponent<Controller>();
    std::string error;
    // Scene data reaches the fields by their names as text, so renaming a field or a NoteData
    // member breaks this path although the code still compiles.
    ASSERT_TRUE(kiln::Reflection::SetField(*controller, "_notifications",
                                           kiln::Json::parse(R"([{"_delaySeconds": 7200, "_txtTitle": "T", "_txtBody": "B"}])"),
                                           &error))
        << error;
    ASSERT_TRUE(kiln::Reflection::SetField(*controller, "_receiveFromTimeOfDay", kiln::Json("09:00"), &error)) << error;
    ASSERT_EQ(controller->_notifications.size(), 1u);
    EXPECT_EQ(controller->_notifications[0]._delaySeconds, 7200);
    EXPECT_EQ(controller->_notifications[0]._txtBody, "B");
    EXPECT_EQ(controller->_receiveFromTimeOfDay, "09:00");
}

TEST(ControllerPushNotificationsTest, LeavingSchedulesOnceAndComingBackCancelsOnce) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // One unreadable bound is enough to drop the window, although 21:00 by itself could be read.
    Controller& controller = MakeController(world, "not a time", "21:00");
    // Pause and loss of focus both mean leaving, and a device may send both. The first signal
    // schedules and sets the flag; the next two find it set and do nothing.
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyFocus(false);
    kiln::Application::NotifyPause(true);
    const std::vector<double> delays = PendingDelays();
    ASSERT_EQ(delays.size(), 2u) << "the empty entry is skipped; a second leave schedules nothing more";
    EXPECT_NEAR(delays[0], 3600.0, 0.01) << "an unreadable window leaves the delays as they are";
    EXPECT_NEAR(delays[1], 86400.0, 0.01);
    EXPECT_EQ(LocalNotifications::pendingNotifications()[0].largeIcon, "app_icon");
    EXPECT_EQ(LocalNotifications::pendingNotifications()[0].smallIconColor, kiln::Color::white());

    // The same holds on the way back: the resume cancels and clears the flag, so the focus signal
    // has nothing left to clear and the log shows a single message.
    kiln::Application::NotifyPause(false);
    kiln::Application::NotifyFocus(true);
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty());
    EXPECT_FALSE(controller._pIsScheduled());
    // The spelling is part of the match, so a change to the controller's message has to be made
    // here too.
    EXPECT_EQ(log.Count(LogType::Log, "ControllerPushNotifications - Scheduling notificaitons now"), 1);
    EXPECT_EQ(log.Count(LogType::Log, "ControllerPushNotifications - Clearing scheduled notificaitons now"), 1);

    // Coming back cleared the flag, so quitting starts a new pass and the two reminders are
    // pending again.
    kiln::Engine::NotifyQuit();
    EXPECT_EQ(PendingDelays().size(), 2u) << "quitting schedules too";
}

TEST(ControllerPushNotificationsTest, SchedulesIntoTheWindowFromTheFallbackClock) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // The device clock of a test world reads 12:00; 12:00 + 1 h is inside,
    // 12:00 + 24 h too, 12:00 + 10 h is not.
    Controller& controller = MakeController(world, "09:00", "21:00");
    controller._notifications.push_back(Controller::NoteData(10 * 3600, "Late", "Too late for today"));
    controller.ScheduleNotificaitons();
    const std::vector<double> delays = PendingDelays();
    // The late reminder was added last but comes second: moved to 09:00 it is 21 hours away, ahead
    // of the one at 24 hours.
    ASSERT_EQ(delays.size(), 3u);   // earliest first
    EXPECT_NEAR(delays[0], 3600.0, 0.5);
    EXPECT_NEAR(delays[1], 21 * 3600.0, 0.5) << "22:00 moves to 09:00 tomorrow";
    EXPECT_NEAR(delays[2], 86400.0, 0.5);
    EXPECT_EQ(log.Count(LogType::Log, "ScheduleNotificaitons: Delaying notification until next day: 09:00"), 1);
}

TEST(ControllerPushNotificationsTest, APassWhileNotificationsAreOffSchedulesNothingButStillCounts) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Controller& controller = MakeController(world);
    Desktop::SetNotificationsEnabled(false);
    kiln::Application::NotifyPause(true);
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty());
    // The flag records that a pass took place, not that something is pending, so the return still
    // runs its clearing step.
    EXPECT_TRUE(controller._pIsScheduled());
    kiln::Application::NotifyPause(false);
    EXPECT_EQ(log.Count(LogType::Log, "Clearing scheduled notificaitons now"), 1);
}

// The settings page opens in one of the four combinations, a first run with notifications off. The
// cancelling and the stored key are expected in all four.
TEST(ControllerPushNotificationsTest, StartUpCancelsLeftoversAndOpensSettingsOnlyOnAFirstRunWithNotificationsOff) {
    struct Case {
        const char* name;
        bool firstRun;
        bool enabled;
        bool opensPage;
    };
    const Case cases[] = {
        {"first run, off", true, false, true},
        {"first run, on", true, true, false},
        {"later run, off", false, false, false},
        {"later run, on", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        // The presence of the key marks a later run, not its value: it is stored as 0 here and
        // still counts.
        if (!c.firstRun) kiln::PlayerPrefs::SetInt(Controller::PLAYER_PREFS_KEY_SET_PERMISSION, 0);
        Desktop::SetNotificationsEnabled(c.enabled);
        kiln::platform::LocalNotification leftover;
        // Scheduled before the controller exists, as if left over from an earlier session.
        LocalNotifications::Schedule(leftover, 600.0);

        AndroidFacade::_pInstance();
        kiln::GameObject& object = world.CreateObject("Reminders");
        // The object stays inactive while it is put together, so the proxy has its target before
        // it wakes.
        object.SetActive(false);
        auto* controller = object.AddComponent<Controller>();
        object.AddComponent<InitialisationProxy>()->_targetScript = controller;
        object.SetActive(true);
        // Start-up runs over frames; after two of them the job is expected to be finished.
        world.Step(2);

        EXPECT_EQ(controller->_pInitialisationState(), InitialisationState::FINISHED);
        EXPECT_TRUE(LocalNotifications::pendingNotifications().empty()) << "start-up cancels what is still scheduled";
        EXPECT_TRUE(kiln::PlayerPrefs::HasKey(Controller::PLAYER_PREFS_KEY_SET_PERMISSION));
        EXPECT_EQ(Desktop::settingsRequests().size(), c.opensPage ? 1u : 0u);
        // The message belongs to the first run itself, so it is logged even when notifications are
        // already on and no page opens.
        EXPECT_EQ(log.Count(LogType::Log, "ControllerPushNotifications - First time running, enabling notifications."),
                  c.firstRun ? 1 : 0);
    }
}

}  // namespace
