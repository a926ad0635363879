/*
 * Moves notifications from a time-ordered pending list to a delivered list as the device clock
 * passes their fire times, and stores both lists in a JSON file. Scheduling, cancelling, listing
 * and opening first run EnsureLoaded, which reads the file once and shows what is overdue. Changes
 * only set a flag, which the end of the frame, quitting or Reset turns into one write. The lists,
 * id counter, launch notification and clock share one PackageState; the delivered event is kept
 * apart from it.
 */
#include "engine/platform/notifications/LocalNotifications.h"

#include "engine/core/TypeInfo.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/AndroidJavaObject.h"
#include "engine/resources/FileText.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"
#include "engine/platform/detail/PlatformFrame.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

namespace kiln::platform {

namespace {

constexpr const char* kFileName = "local_notifications.json";
constexpr const char* kLogPrefix = "[LocalNotifications] ";
constexpr double kTestEpoch = 1704067200.0;  // 2024-01-01 00:00:00 UTC

// The position of a name must equal its enumerator's value, because the file stores names and the
// code casts between index and enum: index 3 is Crown in both. An enumerator without a name here
// would make ToJson throw from at().
constexpr std::array<const char*, 5> kIconNames = {"Default", "Bell", "Clock", "Crown", "Star"};
constexpr std::array<const char*, 2> kTimingNames = {"Inexact", "Exact"};

struct PackageState {
    bool loaded = false;
    bool changed = false;   // the file is behind memory
    // NextNotificationId starts its search here without moving it; loading and Schedule only ever
    // raise it.
    int nextId = 1;
    std::vector<LocalNotification> pending;    // earliest fire time first, ties by id
    std::vector<LocalNotification> delivered;  // in the order shown
    // Held in memory only; WriteFile does not store it.
    std::optional<LocalNotification> launch;
    std::optional<double> clockBase;  // device time when realtime was clockSetAt
    double clockSetAt = 0.0;
    Subscription quitting;
};

PackageState& S() {
    static ContextSlot<PackageState> state;
    return state.Get();
}

Event<const LocalNotification&>& DeliveredEvent() {
    static ContextSlot<Event<const LocalNotification&>> event;
    return event.Get();
}

void DeliverDue(bool raiseEvents);
void WriteFileIfChanged();


// The counter value that keeps `id` from being handed out again.
int IdAfter(int id) { return id < std::numeric_limits<int>::max() ? id + 1 : id; }

// Ids break ties, so equal fire times still have a fixed order. The pending list must stay sorted
// by this, since DeliverDue stops at the first entry that is not yet due.
bool EarlierFire(const LocalNotification& a, const LocalNotification& b) {
    return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.id < b.id;
}

// What the device's notification manager says; a bridge failure counts as on.
bool AreNotificationsEnabled() {
    const AndroidCallResult activity = AndroidJavaClass(AndroidDesktop::kPlayerClass).GetStatic("currentActivity");
    const AndroidCallResult manager =
        AndroidJavaClass("android.support.v4.app.NotificationManagerCompat").CallStatic("from", {activity.value});
    const AndroidJavaObject* object = manager.value.As<AndroidJavaObject>();
    if (!manager.ok || !object) return true;
    const AndroidCallResult enabled = object->Call("areNotificationsEnabled");
    const bool* answer = enabled.value.As<bool>();
    // Only a successful call that answers false turns notifications off; an answer that is not a
    // bool counts as on.
    return !enabled.ok || !answer || *answer;
}

// --- file form ---------------------------------------------------------

template <std::size_t N>
std::optional<int> IndexOfName(const std::array<const char*, N>& names, const std::string& name) {
    // The match is exact and case-sensitive: "Clock" in kIconNames gives 2, while "clock" gives
    // nothing.
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return std::nullopt;
}

// The keys and value forms must match what ReadEntry accepts, so a field added here needs its
// counterpart there.
Json ToJson(const LocalNotification& n) {
    Json j = Json::object();
    j["id"] = n.id;
    j["title"] = n.title;
    j["message"] = n.message;
    j["ticker"] = n.ticker;
    j["sound"] = n.sound;
    j["vibrate"] = n.vibrate;
    j["lights"] = n.lights;
    j["smallIcon"] = kIconNames.at(static_cast<std::size_t>(n.smallIcon));
    j["smallIconColor"] = Json::array({n.smallIconColor.r, n.smallIconColor.g, n.smallIconColor.b, n.smallIconColor.a});
    j["largeIcon"] = n.largeIcon;
    j["timing"] = kTimingNames.at(static_cast<std::size_t>(n.timing));
    j["callbackData"] = n.callbackData;
    j["fireTime"] = n.fireTime;
    return j;
}

// Reads one entry; returns the name of the first bad field, or empty when the entry is sound.
std::string ReadEntry(const Json& j, LocalNotification& out) {
    if (!j.is_object()) return "(entry)";
    // Only id and fireTime are required; other absent fields keep LocalNotification's defaults. An
    // id of 5.0 is refused because it is not held as an integer.
    if (!j.contains("id") || !j["id"].is_number_integer()) return "id";
    if (!j.contains("fireTime") || !j["fireTime"].is_number()) return "fireTime";
    out.id = j["id"].get<int>();
    out.fireTime = j["fireTime"].get<double>();
    // Fields are stored as they are checked, so a bad one leaves the output partly filled.
    // ReadList discards it in that case.
    const std::pair<const char*, std::string*> texts[] = {{"title", &out.title},
                                                          {"message", &out.message},
                                                          {"ticker", &out.ticker},
                                                          {"largeIcon", &out.largeIcon},
                                                          {"callbackData", &out.callbackData}};
    for (const auto& [key, field] : texts) {
        if (!j.contains(key)) continue;
        if (!j[key].is_string()) return key;
        *field = j[key].get<std::string>();
    }
    const std::pair<const char*, bool*> flags[] = {{"sound", &out.sound}, {"vibrate", &out.vibrate}, {"lights", &out.lights}};
    for (const auto& [key, field] : flags) {
        if (!j.contains(key)) continue;
        if (!j[key].is_boolean()) return key;
        *field = j[key].get<bool>();
    }
    if (j.contains("smallIcon")) {
        // A value that is not a string and a name that is not in the table end the same way: the
        // whole entry is refused.
        const std::optional<int> icon = j["smallIcon"].is_string() ? IndexOfName(kIconNames, j["smallIcon"].get<std::string>()) : std::nullopt;
        if (!icon) return "smallIcon";
        out.smallIcon = static_cast<NotificationSmallIcon>(*icon);
    }
    if (j.contains("timing")) {
        const std::optional<int> timing = j["timing"].is_string() ? IndexOfName(kTimingNames, j["timing"].get<std::string>()) : std::nullopt;
        if (!timing) return "timing";
        out.timing = static_cast<NotificationTiming>(*timing);
    }
    if (j.contains("smallIconColor")) {
        const Json& c = j["smallIconColor"];
        // The size is checked before the four components are indexed below.
        if (!c.is_array() || c.size() != 4 || !std::all_of(c.begin(), c.end(), [](const Json& v) { return v.is_number(); }))
            return "smallIconColor";
        out.smallIconColor = Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>());
    }
    return {};
}

// A bad entry costs only itself: if the middle one of three lacks an id, the other two are
// returned and the error names index 1. An absent list is simply empty and logs nothing.
std::vector<LocalNotification> ReadList(const Json& root, const char* listName, const std::string& path) {
    std::vector<LocalNotification> list;
    if (!root.contains(listName)) return list;
    const Json& items = root[listName];
    if (!items.is_array()) {
        Debug::LogError(std::string(kLogPrefix) + path + ": field '" + listName + "' is not a list; it is treated as empty");
        return list;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        LocalNotification n;
        const std::string badField = ReadEntry(items[i], n);
        if (badField.empty()) {
            list.push_back(std::move(n));
            continue;
        }
        Debug::LogError(std::string(kLogPrefix) + path + ": " + listName + "[" + std::to_string(i) + "] has a missing or bad field '" +
                        badField + "'; the entry is skipped");
    }
    return list;
}

// The file's contents, or nullopt (with one error logged) when it cannot be used.
std::optional<Json> ReadFileRoot(const std::string& path) {
    std::error_code ec;
    // A missing file, as on a first run, is not an error and logs nothing. The error_code form
    // keeps a failed check from throwing.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string text;
    if (!ReadWholeFile(path, text)) {
        Debug::LogError(std::string(kLogPrefix) + path + ": cannot be read; starting with no notifications");
        return std::nullopt;
    }
    Json root;
    std::string parseError;
    if (!ParseJsonText(text, root, parseError)) {
        Debug::LogError(std::string(kLogPrefix) + path + ": malformed JSON (" + parseError + "); starting with no notifications");
        return std::nullopt;
    }
    if (!root.is_object()) {
        Debug::LogError(std::string(kLogPrefix) + path + ": the top level is not an object; starting with no notifications");
        return std::nullopt;
    }
    return root;
}

// Changes only mark the schedule; it is written once at the end of the frame
// (and at quit), so a burst of calls costs one write, not one per call.
void MarkChanged() { S().changed = true; }

void WriteFile() {
    // Cleared before the attempt, so a write that fails is not repeated every frame; the next
    // change sets the flag again.
    S().changed = false;
    const std::string path = LocalNotifications::filePath();
    Json root = Json::object();
    root["nextId"] = S().nextId;
    root["pending"] = Json::array();
    for (const LocalNotification& n : S().pending) root["pending"].push_back(ToJson(n));
    root["delivered"] = Json::array();
    for (const LocalNotification& n : S().delivered) root["delivered"].push_back(ToJson(n));

    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << root.dump(2) << '\n';
        // Closing flushes the buffer, so the check below also catches errors that appear only when
        // the text reaches the disk. The file must also be closed before it is renamed.
        out.close();
        if (!out) {
            Debug::LogError(std::string(kLogPrefix) + temporary + ": cannot be written; the schedule is kept in memory only");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) Debug::LogError(std::string(kLogPrefix) + path + ": cannot be replaced (" + ec.message() + ")");
}

void WriteFileIfChanged() {
    if (S().changed) WriteFile();
}

void EnsureLoaded() {
    if (S().loaded) return;
    // Set before reading, so a file that cannot be used is reported once and not read again on
    // each call.
    S().loaded = true;
    // A quit writes what the last frame changed.
    S().quitting = Application::quitting().Subscribe([] { WriteFileIfChanged(); });
    const std::string path = LocalNotifications::filePath();
    const std::optional<Json> root = ReadFileRoot(path);
    if (!root) return;
    S().pending = ReadList(*root, "pending", path);
    S().delivered = ReadList(*root, "delivered", path);
    // Sets up the order that DeliverDue and Schedule rely on, whatever order the file has.
    std::sort(S().pending.begin(), S().pending.end(), EarlierFire);
    if (root->contains("nextId") && !(*root)["nextId"].is_number_integer())
        Debug::LogError(std::string(kLogPrefix) + path + ": field 'nextId' is not an integer; ids are counted from the entries");
    else if (root->contains("nextId"))
        S().nextId = std::max(1, (*root)["nextId"].get<int>());
    // The counter must pass each id in the lists, even if the file says less: nextId 3 with an
    // entry of id 7 gives 8. This comes before the delivery below, which may drop entries, so
    // their ids still count.
    for (const auto* list : {&S().pending, &S().delivered})
        for (const LocalNotification& n : *list) S().nextId = std::max(S().nextId, IdAfter(n.id));
    DeliverDue(false);  // what came due while the program was not running
}

// Clears the id from both lists but leaves marking the change to the caller.
void RemoveId(int id) {
    auto sameId = [id](const LocalNotification& n) { return n.id == id; };
    std::erase_if(S().pending, sameId);
    std::erase_if(S().delivered, sameId);
}

void DeliverDue(bool raiseEvents) {
    auto& pending = S().pending;
    const double now = LocalNotifications::deviceTime();
    // Pending is sorted, so the due entries form its front part: with fire times 10, 20 and 30 and
    // a clock at 20, the first two are due.
    const auto firstLater = std::find_if(pending.begin(), pending.end(), [now](const LocalNotification& n) { return n.fireTime > now; });
    // Also covers an empty list. Returning here avoids asking the bridge on frames when nothing is
    // due.
    if (firstLater == pending.begin()) return;
    // Due entries leave the pending list before any event is raised, so a listener may schedule or
    // cancel without disturbing the loops below.
    std::vector<LocalNotification> due(std::make_move_iterator(pending.begin()), std::make_move_iterator(firstLater));
    pending.erase(pending.begin(), firstLater);

    std::vector<LocalNotification> shown;
    const bool enabled = AreNotificationsEnabled();
    for (LocalNotification& n : due) {
        if (!enabled) {
            Debug::Log(std::string(kLogPrefix) + "Notification " + std::to_string(n.id) + " not shown: the app's notifications are off");
            continue;
        }
        Debug::Log(std::string(kLogPrefix) + "Shown notification " + std::to_string(n.id) + ": " + n.title);
        // The delivered list gets a copy and the local list keeps the original, so an event still
        // has its notification if an earlier listener cancelled it.
        S().delivered.push_back(n);
        shown.push_back(std::move(n));
    }
    // Needed even when nothing was shown, because dropped entries have left the pending list too.
    MarkChanged();
    if (!raiseEvents) return;
    // Each event is guarded separately, so a throwing listener does not hold back the
    // notifications after it.
    for (const LocalNotification& n : shown)
        kiln::detail::CallGuarded(nullptr, "LocalNotifications::notificationDelivered", [&n] { DeliveredEvent().Invoke(n); });
}

}  // namespace

int LocalNotifications::NextNotificationId() {
    EnsureLoaded();
    auto isHeld = [](int id) {
        auto sameId = [id](const LocalNotification& n) { return n.id == id; };
        return std::any_of(S().pending.begin(), S().pending.end(), sameId) ||
               std::any_of(S().delivered.begin(), S().delivered.end(), sameId);
    };
    // The counter itself is left alone; Schedule raises it once the id is really used.
    int id = S().nextId;
    while (isHeld(id)) ++id;
    return id;
}

void LocalNotifications::Schedule(LocalNotification notification, double delaySeconds) {
    EnsureLoaded();
    RemoveId(notification.id);
    // Replaces whatever fireTime the caller set. At device time 1000, a delay of 30 gives 1030 and
    // a delay of -5 gives 1000.
    notification.fireTime = deviceTime() + std::max(0.0, delaySeconds);
    // Ids chosen by the caller count as well: scheduling id 40 while the counter is 3 moves it to
    // 41.
    S().nextId = std::max(S().nextId, IdAfter(notification.id));
    auto& pending = S().pending;
    // Inserting at the upper bound keeps the list sorted. The move is only a cast until insert
    // runs, so the search still sees the full notification.
    pending.insert(std::upper_bound(pending.begin(), pending.end(), notification, EarlierFire), std::move(notification));
    MarkChanged();
}

void LocalNotifications::Cancel(int id) {
    EnsureLoaded();
    RemoveId(id);
    MarkChanged();
}

void LocalNotifications::CancelAll() {
    EnsureLoaded();
    // The id counter and the launch notification are kept, so cancelled ids are not handed out
    // again.
    S().pending.clear();
    S().delivered.clear();
    MarkChanged();
}

std::vector<LocalNotification> LocalNotifications::pendingNotifications() {
    EnsureLoaded();
    return S().pending;
}

std::vector<LocalNotification> LocalNotifications::deliveredNotifications() {
    EnsureLoaded();
    return S().delivered;
}

// Needs no load, since the launch notification does not come from the file.
std::optional<LocalNotification> LocalNotifications::launchNotification() { return S().launch; }

Event<const LocalNotification&>& LocalNotifications::notificationDelivered() { return DeliveredEvent(); }

double LocalNotifications::deviceTime() {
    PackageState& s = S();
    const double realtime = Time::realtimeSinceStartup();
    // The host clock is read once and real time drives the clock afterwards, so changing the
    // host's time during a run does not shift deliveries.
    if (!s.clockBase) {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        s.clockBase = std::chrono::duration<double>(sinceEpoch).count();
        s.clockSetAt = realtime;
    }
    // A clock set to 1000 at realtime 5 reads 1007 at realtime 12. The lower bound keeps it from
    // falling below its base.
    return *s.clockBase + std::max(0.0, realtime - s.clockSetAt);
}

// Fire times are absolute, so a jump forward makes pending entries due on the next pass and a jump
// back postpones them.
void LocalNotifications::SetDeviceTime(double epochSeconds) {
    S().clockBase = epochSeconds;
    S().clockSetAt = Time::realtimeSinceStartup();
}

bool LocalNotifications::OpenNotification(int id) {
    EnsureLoaded();
    auto& delivered = S().delivered;
    auto it = std::find_if(delivered.begin(), delivered.end(), [id](const LocalNotification& n) { return n.id == id; });
    if (it == delivered.end()) return false;
    // Taken out before the erase destroys the element; any earlier launch notification is
    // replaced.
    S().launch = std::move(*it);
    delivered.erase(it);
    MarkChanged();
    return true;
}

void LocalNotifications::SetLaunchNotification(std::optional<LocalNotification> notification) {
    S().launch = std::move(notification);
}

std::string LocalNotifications::filePath() { return Application::persistentDataPath() + "/" + kFileName; }

void LocalNotifications::Reset() {
    WriteFileIfChanged();   // a world that ends without quitting keeps its schedule too
    // This also sets loaded back to false, which is what makes the next call read the file again.
    S() = PackageState();
    // A new test world's real-time clock starts again from 0.
    S().clockBase = kTestEpoch;
    S().clockSetAt = 0.0;
    // Listeners live outside PackageState, so they have to be cleared separately.
    DeliveredEvent().Clear();
}

}  // namespace kiln::platform

// Run by the engine's frame list (engine/FrameOrder.cpp).
namespace kiln::detail {
void RunNotificationDeliveries() {
    // Until some call has loaded the schedule, a frame neither reads the file nor delivers
    // anything.
    if (platform::S().loaded) platform::DeliverDue(true);
}
// Deliveries and the changes their listeners make earlier in the frame share this one write.
void WriteNotificationsFile() { platform::WriteFileIfChanged(); }
}  // namespace kiln::detail
