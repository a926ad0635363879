#pragma once

#include "engine/core/Event.h"
#include "engine/core/math/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace kiln::platform {

/// The package's built-in small icons (file form: the enumerator's name).
enum class NotificationSmallIcon : int { Default = 0, Bell = 1, Clock = 2, Crown = 3, Star = 4 };

/// How closely the device keeps to the fire time: Inexact lets it batch
/// notifications to save power; Exact fires on the second.
enum class NotificationTiming : int { Inexact = 0, Exact = 1 };

/// One local notification as the package keeps it.
struct LocalNotification {
    int id = 0;
    std::string title;
    std::string message;
    std::string ticker;  // the text read out by accessibility services
    bool sound = true;
    bool vibrate = false;
    bool lights = false;
    NotificationSmallIcon smallIcon = NotificationSmallIcon::Default;
    Color smallIconColor = Color::white();
    std::string largeIcon;  // an image resource name of the app; empty: none
    NotificationTiming timing = NotificationTiming::Inexact;
    std::string callbackData;  // handed back when the user opens the app from it
    double fireTime = 0.0;     // device time, seconds since the Unix epoch (set by Schedule)
};

/// The engine's stand-in for a local-notification package: schedule
/// notifications with a delay, cancel one or all, list what is scheduled and
/// what has been shown, and tell which notification (if any) opened the app.
/// Class-wide state, main thread only.
///
/// Storage: the schedule is kept in "local_notifications.json" in
/// Application::persistentDataPath(), read on the first call of a run and
/// written whole (through a temporary file and a rename) at the end of every
/// frame that changed it and at quit, so a burst of calls costs one write and
/// a crash never leaves half a file. An unreadable or malformed file is
/// logged as an error and treated as empty; a malformed entry is logged with
/// its index and field and skipped. Nothing touches the disk before the first
/// call.
///
/// Delivery: once a notification's fire time has passed it is shown (moves
/// from pending to delivered) and `notificationDelivered` is raised, from
/// the frame loop's BeforeUpdate phase, never inside the call that scheduled
/// it. Notifications that came due while the program was not running are
/// shown when the file is read, without the event. While the user has
/// turned the app's notifications off (the Android bridge's
/// NotificationManagerCompat answer) a due notification is dropped unseen.
///
/// Device time: seconds since the Unix epoch, advancing with real time. The
/// desktop starts it from the host clock once per run; every test world
/// starts it at 2024-01-01 00:00:00 UTC (SetDeviceTime moves it).
class LocalNotifications final {
public:
    LocalNotifications() = delete;

    /// An id that no pending or delivered notification holds (ids start at 1
    /// and are not handed out again in a run; the counter is kept in the file).
    /// Two calls without a Schedule between them give the same id.
    static int NextNotificationId();
    /// Schedules `notification` to fire `delaySeconds` from now (negative
    /// counts as 0: it shows on the next frame). A notification with the same
    /// id, pending or delivered, is replaced.
    static void Schedule(LocalNotification notification, double delaySeconds);
    /// Removes the notification with `id`, pending or delivered; unknown ids
    /// are ignored.
    static void Cancel(int id);
    /// Removes every notification, pending and delivered.
    static void CancelAll();

    /// Pending notifications, earliest fire time first (ties by id).
    static std::vector<LocalNotification> pendingNotifications();
    /// Notifications shown and not yet cancelled or opened, in the order shown.
    static std::vector<LocalNotification> deliveredNotifications();
    /// The notification the user opened the app from, or none.
    static std::optional<LocalNotification> launchNotification();

    /// Raised for each notification shown while the program runs.
    static Event<const LocalNotification&>& notificationDelivered();

    static double deviceTime();

    // --- Desktop and test control -------------------------------------

    /// From now on the device clock reads `epochSeconds` plus the real time
    /// passed since this call.
    static void SetDeviceTime(double epochSeconds);
    /// The user taps a shown notification: it leaves the delivered list and
    /// becomes the launch notification. False (nothing changes) when no
    /// delivered notification has `id`.
    static bool OpenNotification(int id);
    /// Sets (or clears) the launch notification directly.
    static void SetLaunchNotification(std::optional<LocalNotification> notification);
    /// The storage file's full path.
    static std::string filePath();

    /// Forgets everything held in memory (the file stays) and goes back to
    /// the test device time; test worlds call this. The next call reads the
    /// file again, as a new run would.
    static void Reset();
};

}  // namespace kiln::platform
