/*
 * Runs the notification schedule through short test worlds that share one temporary directory, so
 * that what one world saved is what the next one loads. Changes go into memory first and reach the
 * JSON file at the end of a frame or when the world ends. Time moves through world steps or a
 * directly set device clock, and a due notification passes from the pending list to the delivered
 * list, from which it can be opened. The tests check that path along with id numbering, disabled
 * notifications and unreadable files.
 */
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/platform/AndroidDesktop.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::platform::LocalNotification;
using kiln::platform::LocalNotifications;
using kiln::platform::NotificationSmallIcon;
using kiln::platform::NotificationTiming;

// Expected fire times are this value plus the delay in seconds, so a delay of 90 must read back as
// kTestEpoch + 90.
constexpr double kTestEpoch = 1704067200.0;  // where every test world's device clock starts

// A test world (one run of the program) whose saved data lives in `dir`, so
// the next world can read what this one wrote.
class WorldOn final : public kiln::test::World {
public:
    // The directory is set in the constructor body, so after the base world has been set up and
    // before the test's first notification call.
    explicit WorldOn(const testing_support::TempDirectory& dir) { kiln::Application::SetDataDirectory(dir.path().string()); }
};

// GoogleTest builds a new fixture for each test, so worlds within one test share _dir while
// separate tests do not see each other's schedule.
class LocalNotificationsTest : public ::testing::Test {
protected:
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a world reads it. Opening it truncates what an earlier loop round left there.
    void WriteScheduleFile(const std::string& text) { std::ofstream(_dir / "local_notifications.json") << text; }

    testing_support::TempDirectory _dir{"hatdash-notifications"};
};

// Message and ticker are built from n.title because the parameter has been moved from by then.
// Fields not set here keep their defaults, which some tests rely on.
LocalNotification Note(int id, std::string title) {
    LocalNotification n;
    n.id = id;
    n.title = std::move(title);
    n.message = n.ticker = "body of " + n.title;
    return n;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
std::vector<int> Ids(const std::vector<LocalNotification>& list) {
    std::vector<int> ids;
    for (const LocalNotification& n : list) ids.push_back(n.id);
    return ids;
}

TEST_F(LocalNotificationsTest, ScheduleAndCancelAreKeptAcrossAReloadOfTheFile) {
    {
        WorldOn world(_dir);
        const int first = LocalNotifications::NextNotificationId();
        EXPECT_EQ(LocalNotifications::NextNotificationId(), first) << "asking does not use the id up";
        LocalNotification crown = Note(first, "Come back");
        crown.smallIcon = NotificationSmallIcon::Crown;
        crown.smallIconColor = kiln::Color::cyan();
        crown.largeIcon = "app_icon";
        crown.timing = NotificationTiming::Exact;
        crown.vibrate = crown.lights = true;
        crown.callbackData = "reminder-1";
        LocalNotifications::Schedule(crown, 3600);
        LocalNotifications::Schedule(Note(LocalNotifications::NextNotificationId(), "Soon"), 60);
        LocalNotifications::Schedule(Note(LocalNotifications::NextNotificationId(), "Dropped"), 120);
        // Ids were handed out as 1, 2 and 3, so first + 2 is "Dropped".
        LocalNotifications::Cancel(first + 2);
        // Using id 2 again must replace "Soon" rather than add a second entry. The new delay of 90
        // still sorts before the 3600 of id 1.
        LocalNotifications::Schedule(Note(first + 1, "Soon, replaced"), 90);
    }
    {
        WorldOn world(_dir);  // a new run reads the file again
        const std::vector<LocalNotification> pending = LocalNotifications::pendingNotifications();
        ASSERT_EQ(Ids(pending), (std::vector<int>{2, 1})) << "earliest first";
        EXPECT_EQ(pending[0].title, "Soon, replaced");
        EXPECT_DOUBLE_EQ(pending[0].fireTime, kTestEpoch + 90);
        const LocalNotification& crown = pending[1];
        EXPECT_EQ(crown.title, "Come back");
        EXPECT_EQ(crown.message, "body of Come back");
        EXPECT_EQ(crown.smallIcon, NotificationSmallIcon::Crown);
        EXPECT_EQ(crown.smallIconColor, kiln::Color::cyan());
        EXPECT_EQ(crown.largeIcon, "app_icon");
        EXPECT_EQ(crown.timing, NotificationTiming::Exact);
        // Nothing in this test sets sound, so this also checks that it is on by default, while
        // vibrate and lights were switched on above.
        EXPECT_TRUE(crown.sound && crown.vibrate && crown.lights);
        EXPECT_EQ(crown.callbackData, "reminder-1");
        EXPECT_DOUBLE_EQ(crown.fireTime, kTestEpoch + 3600);
        // The largest id still pending is 2, so an answer of 4 shows that the counter itself is
        // saved and not worked out from the list.
        EXPECT_EQ(LocalNotifications::NextNotificationId(), 4) << "a cancelled id is not handed out again";
        LocalNotifications::CancelAll();
    }
    WorldOn world(_dir);
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty());
    EXPECT_FALSE(std::filesystem::exists(_dir / "local_notifications.json.tmp"));
}

// Scheduling many at once (a game that plans a week of reminders) writes the
// schedule once at the end of the frame, not the whole file per call.
TEST_F(LocalNotificationsTest, ABurstOfChangesIsWrittenOnceAtTheEndOfTheFrame) {
    const std::filesystem::path file = _dir / "local_notifications.json";
    {
        WorldOn world(_dir);
        for (int i = 0; i < 2000; ++i) LocalNotifications::Schedule(Note(LocalNotifications::NextNotificationId(), "n"), 3600 + i);
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written inside the calls";
        world.Step();
        ASSERT_TRUE(std::filesystem::exists(file));
        const auto written = std::filesystem::last_write_time(file);
        world.Step();
        EXPECT_EQ(std::filesystem::last_write_time(file), written) << "an unchanged schedule is not written again";
        // Leaves 1999 of the 2000 entries, a count the next world can find only if this last
        // change was written without a further frame.
        LocalNotifications::Cancel(1);
    }   // the run ends before another frame: quitting still writes the change
    WorldOn world(_dir);
    EXPECT_EQ(LocalNotifications::pendingNotifications().size(), 1999u);
}

TEST_F(LocalNotificationsTest, ADueNotificationIsShownOnALaterFrameAndCanOpenTheApp) {
    WorldOn world(_dir);
    std::vector<int> shown;
    auto subscription = LocalNotifications::notificationDelivered().Subscribe([&](const LocalNotification& n) { shown.push_back(n.id); });
    LocalNotification note = Note(7, "Race ready");
    note.callbackData = "race";
    LocalNotifications::Schedule(note, 1.0);
    // A negative delay makes the notification due at once, yet it still has to wait for the next
    // frame.
    LocalNotifications::Schedule(Note(8, "Now"), -5.0);
    EXPECT_TRUE(shown.empty()) << "never inside the call";

    world.Step(1, 0.5f);
    EXPECT_EQ(shown, std::vector<int>{8});
    // The steps add up to 0.5, 0.9 and 1.1 seconds, so id 7 with its delay of 1.0 is still pending
    // here and due after the third.
    world.Step(1, 0.4f);
    EXPECT_EQ(Ids(LocalNotifications::pendingNotifications()), std::vector<int>{7});
    world.Step(1, 0.2f);
    EXPECT_EQ(shown, (std::vector<int>{8, 7}));
    EXPECT_EQ(Ids(LocalNotifications::deliveredNotifications()), (std::vector<int>{8, 7}));
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty());

    EXPECT_FALSE(LocalNotifications::launchNotification().has_value());
    EXPECT_FALSE(LocalNotifications::OpenNotification(99));
    // An assertion that stops the test, because the next line dereferences the optional this call
    // fills.
    ASSERT_TRUE(LocalNotifications::OpenNotification(7));
    EXPECT_EQ(LocalNotifications::launchNotification()->callbackData, "race");
    EXPECT_EQ(Ids(LocalNotifications::deliveredNotifications()), std::vector<int>{8});
    // Ids 7 and 8 were chosen by the test, not handed out, and the next free id must still lie
    // above the larger one.
    EXPECT_EQ(LocalNotifications::NextNotificationId(), 9);
}

TEST_F(LocalNotificationsTest, NotificationsTurnedOffAreNotShown) {
    WorldOn world(_dir);
    int shown = 0;
    auto subscription = LocalNotifications::notificationDelivered().Subscribe([&](const LocalNotification&) { ++shown; });
    kiln::AndroidDesktop::SetNotificationsEnabled(false);
    LocalNotifications::Schedule(Note(1, "Hidden"), 0);
    world.Step();
    EXPECT_EQ(shown, 0);
    // With notifications off, a due entry is dropped from both lists instead of waiting until they
    // are turned on again.
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty());
    EXPECT_TRUE(LocalNotifications::deliveredNotifications().empty());
}

TEST_F(LocalNotificationsTest, WhatCameDueWhileNotRunningIsShownWhenTheFileIsRead) {
    {
        WorldOn world(_dir);
        LocalNotifications::Schedule(Note(1, "Overnight"), 8 * 3600);
        LocalNotifications::Schedule(Note(2, "Next week"), 7 * 24 * 3600);
    }
    WorldOn world(_dir);
    int shown = 0;
    auto subscription = LocalNotifications::notificationDelivered().Subscribe([&](const LocalNotification&) { ++shown; });
    // One day is 86400 s, past the 28800 s of id 1 and short of the 604800 s of id 2, so one has
    // come due and the other has not.
    LocalNotifications::SetDeviceTime(kTestEpoch + 24 * 3600);
    EXPECT_EQ(Ids(LocalNotifications::deliveredNotifications()), std::vector<int>{1});
    EXPECT_EQ(Ids(LocalNotifications::pendingNotifications()), std::vector<int>{2});
    world.Step();
    EXPECT_EQ(shown, 0) << "shown while the program was not running";
}

TEST_F(LocalNotificationsTest, ABadFileIsLoggedAndTreatedAsEmpty) {
    const struct {
        const char* name;
        const char* text;
        const char* error;
        // Ids expected to survive the load. One bad entry costs just itself, so the good id 4
        // beside it is kept.
        std::vector<int> kept;
    } cases[] = {
        {"not JSON", "{\"pending\": [", "malformed JSON", {}},
        {"not an object", "[1, 2]", "the top level is not an object", {}},
        {"list of the wrong type", R"({"pending": 5})", "field 'pending' is not a list", {}},
        {"entry without id", R"({"pending": [{"fireTime": 1e10}, {"id": 4, "fireTime": 1e10}]})", "pending[0] has a missing or bad field 'id'", {4}},
        {"unknown icon", R"({"pending": [{"id": 3, "fireTime": 1e10, "smallIcon": "Rocket"}]})", "pending[0] has a missing or bad field 'smallIcon'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScheduleFile(c.text);
        WorldOn world(_dir);
        // Capturing starts before the first query, so an error logged by that read is counted.
        kiln::test::LogCapture log;
        EXPECT_EQ(Ids(LocalNotifications::pendingNotifications()), c.kept);
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1);

        LocalNotifications::Schedule(Note(LocalNotifications::NextNotificationId(), "After"), 60);
        LocalNotifications::Reset();  // read back what was written over the bad file
        // The surviving entries plus the new one: 2 for the case that keeps id 4 and 1 for the
        // others.
        EXPECT_EQ(LocalNotifications::pendingNotifications().size(), c.kept.size() + 1);
    }
}

}  // namespace
