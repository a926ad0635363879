/*
 * Turns leaving the app and coming back into one scheduling pass and one cancel. The pause, focus
 * and quit hooks end in ScheduleNotificaitons or ClearNotificaitons, and the flag _scheduled ties
 * the two together, so overlapping hooks do the work once. For each reminder, DelayFor reads the
 * window texts with ParseTimeOfDay and lets DelayIntoWindow do the date arithmetic before the
 * facade gets the delay. The start-up step has to cancel with force, because a new object begins
 * with the flag down while reminders of an earlier run may still be waiting.
 */
#include "services/notifications/ControllerPushNotifications.h"

#include "services/notifications/LocalPushNotificationFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Color.h"
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"

#include "services/time/InternetTime.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

using PelkoEngine::DateTime;
using PelkoEngine::DateTimeTicks;
using NoteData = ControllerPushNotifications::NoteData;

// Runs during static initialisation for its side effect; the bool only gives the call a place to
// stand. The quoted field names are separate from the C++ names, so renaming a member does not
// change them.
const bool kNoteDataRegistered = kiln::RegisterRecord<NoteData>("ControllerPushNotifications.NoteData", [](auto& r) {
    r.Field("_delaySeconds", &NoteData::_delaySeconds).Field("_txtTitle", &NoteData::_txtTitle).Field("_txtBody", &NoteData::_txtBody);
});

void Log(const std::string& text) { kiln::Debug::Log(ControllerPushNotifications::DEBUG_LOG_PREFIX + text); }

// Removes blanks only. A tab or line break stays in the text and makes ParseTimeOfDay refuse it.
// The result is a view into the caller's characters, not a copy.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits decimal digits from the front of `text`.
std::optional<int> TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t count = 0;
    int value = 0;
    while (count < text.size() && count < maxDigits && IsDigit(text[count])) value = value * 10 + (text[count++] - '0');
    // Too few digits leave `text` untouched. Digits beyond maxDigits stay at the front for the
    // caller's next test: "123:00" read with a limit of two gives 12 and leaves "3:00", which then
    // fails for want of a colon.
    if (count < minDigits) return std::nullopt;
    text.remove_prefix(count);
    return value;
}

// A leading "yyyy-MM-dd" followed by a blank or 'T', skipped.
void SkipDate(std::string_view& text) {
    // The length test comes first because the pattern reads up to text[10]. Only the shape counts,
    // not whether the date exists. A date with no time after it is too short to match and fails
    // later at the missing colon.
    const bool isDate = text.size() >= 11 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) && IsDigit(text[3]) &&
                        text[4] == '-' && IsDigit(text[5]) && IsDigit(text[6]) && text[7] == '-' && IsDigit(text[8]) &&
                        IsDigit(text[9]) && (text[10] == ' ' || text[10] == 'T');
    if (isDate) text = Trim(text.substr(11));
}

// " AM" / " PM" at the end, any case: 0 none, 1 AM, 2 PM.
int TakeMeridiem(std::string_view& text) {
    if (text.size() < 2) return 0;
    const std::string_view tail = text.substr(text.size() - 2);
    // Adding 32 turns an ASCII capital into its small letter, and each letter is compared on its
    // own, so "Pm" matches too.
    auto is = [&](char a, char b) { return (tail[0] == a || tail[0] == a + 32) && (tail[1] == b || tail[1] == b + 32); };
    const int meridiem = is('A', 'M') ? 1 : is('P', 'M') ? 2 : 0;
    if (meridiem) text = Trim(text.substr(0, text.size() - 2));
    return meridiem;
}

}  // namespace

void ControllerPushNotifications::Reflect(kiln::TypeBuilder<ControllerPushNotifications>& type) {
    (void)kNoteDataRegistered;
    type.Field("_notifications", &ControllerPushNotifications::_notifications)
        .Field("_receiveFromTimeOfDay", &ControllerPushNotifications::_receiveFromTimeOfDay)
        .Field("_receiveUntilTimeOfDay", &ControllerPushNotifications::_receiveUntilTimeOfDay);
}

// Strips the date from the front and AM/PM from the back first, so the number reader meets only
// the time itself. "2024-05-01 9:30 pm" becomes "9:30 pm", then "9:30" with meridiem 2, and hour 9
// turns into 21: the result is 21:30.
std::optional<DateTimeTicks> ControllerPushNotifications::ParseTimeOfDay(std::string_view text) {
    text = Trim(text);
    SkipDate(text);
    const int meridiem = TakeMeridiem(text);
    const std::optional<int> hours = TakeNumber(text, 1, 2);
    if (!hours || text.empty() || text.front() != ':') return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int> minutes = TakeNumber(text, 2, 2);
    // Starts at 0 so that a text without seconds passes; a second colon without two digits after
    // it turns this into nullopt.
    std::optional<int> seconds = 0;
    if (minutes && !text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        seconds = TakeNumber(text, 2, 2);
    }
    // Anything left over refuses the whole text: "12:345" reads 12 and 34 and still holds "5".
    if (!minutes || !seconds || !text.empty() || *minutes > 59 || *seconds > 59) return std::nullopt;
    int hour = *hours;
    if (meridiem) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // The remainder brings 12 down to 0 before the afternoon is added, so 12 AM is hour 0 and
        // 12 PM is hour 12.
        hour = hour % 12 + (meridiem == 2 ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<DateTimeTicks>(std::chrono::hours(hour) + std::chrono::minutes(*minutes) +
                                                     std::chrono::seconds(*seconds));
}

std::int64_t ControllerPushNotifications::DelayIntoWindow(DateTime now, std::int64_t delaySeconds, DateTimeTicks from,
                                                          DateTimeTicks until, EWindowMove* outMove) {
    // Example: at 20:00 with a delay of 7200 s and a window from 09:00 to 21:00, the fire time
    // 22:00 lies past the end, moves to 09:00 the next day, and the result is 46800 s.
    DateTime fire = now + std::chrono::seconds(delaySeconds);
    // Rounds down to the midnight at or before the fire time, which keeps timeOfDay from 0 to just
    // under 24 hours.
    const auto day = std::chrono::floor<std::chrono::days>(fire);
    const DateTimeTicks timeOfDay = fire - day;
    EWindowMove move = EWindowMove::NONE;
    if (from <= until) {
        if (timeOfDay < from) move = EWindowMove::SAME_DAY;
        else if (timeOfDay > until) move = EWindowMove::NEXT_DAY;
    } else if (timeOfDay > until && timeOfDay < from) {
        // The window runs across midnight: only the daytime gap moves.
        move = EWindowMove::SAME_DAY;
    }
    if (move == EWindowMove::SAME_DAY) fire = day + from;
    if (move == EWindowMove::NEXT_DAY) fire = day + std::chrono::days(1) + from;
    if (outMove) *outMove = move;
    return std::chrono::duration_cast<std::chrono::seconds>(fire - now).count();
}

std::int32_t ControllerPushNotifications::DelayFor(const NoteData& note) const {
    const std::optional<DateTimeTicks> from = ParseTimeOfDay(_receiveFromTimeOfDay);
    const std::optional<DateTimeTicks> until = ParseTimeOfDay(_receiveUntilTimeOfDay);
    // One unreadable text is enough to switch the window off. Both are parsed again for each
    // reminder, so a changed field counts from the next pass on.
    if (!from || !until) return note._delaySeconds;
    EWindowMove move = EWindowMove::NONE;
    const std::int64_t delay =
        DelayIntoWindow(PelkoEngine::InternetTime::_pFallbackNow(), note._delaySeconds, *from, *until, &move);
    if (move == EWindowMove::SAME_DAY)
        Log("ScheduleNotificaitons: Delaying notification until same day: " + _receiveFromTimeOfDay);
    if (move == EWindowMove::NEXT_DAY)
        Log("ScheduleNotificaitons: Delaying notification until next day: " + _receiveFromTimeOfDay);
    // Moving into the window can add almost a day to a delay that is already near the 32-bit
    // limit; the clamp keeps the narrowing cast from wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(delay, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void ControllerPushNotifications::ScheduleNotificaitons() {
    if (_scheduled) return;
    Log("Scheduling notificaitons now");
    LocalPushNotificationFacade* facade = LocalPushNotificationFacade::_pInstance();
    if (!facade) kiln::Debug::LogWarning(std::string(DEBUG_LOG_PREFIX) + "ScheduleNotificaitons: no notification facade", this);
    for (const NoteData& note : _notifications) {
        if (note.IsEmpty() || !facade) continue;
        facade->ScheduleNotification(DelayFor(note), note._txtTitle, note._txtBody, kiln::Color::white(),
                                     kiln::platform::NotificationSmallIcon::Crown, "app_icon", std::string());
    }
    // Set even when there was no facade or no reminder to hand over, so later leaving hooks do not
    // try again until a clear lowers the flag.
    _scheduled = true;
}

void ControllerPushNotifications::ClearNotificaitons(bool force) {
    if (!_scheduled && !force) return;
    Log("Clearing scheduled notificaitons now");
    if (LocalPushNotificationFacade* facade = LocalPushNotificationFacade::_pInstance()) facade->CancelAllNotifications();
    _scheduled = false;
}

void ControllerPushNotifications::OnStartInitialising() {
    Log("Initialising...");
    // Without force this would return at once, since _scheduled is still false in a new object.
    ClearNotificaitons(true);
    if (!kiln::PlayerPrefs::HasKey(PLAYER_PREFS_KEY_SET_PERMISSION)) {
        Log("First time running, enabling notifications.");
        // Stored before the request, so the request is not repeated on later starts even if no
        // facade was there to take it. The test above looks at the key's presence, not at its
        // value.
        kiln::PlayerPrefs::SetInt(PLAYER_PREFS_KEY_SET_PERMISSION, 0);
        if (LocalPushNotificationFacade* facade = LocalPushNotificationFacade::_pInstance()) facade->EnablePushNotifications();
    }
    _currentState = InitialisationState::FINISHED;
}

void ControllerPushNotifications::Awake() { kiln::DontDestroyOnLoad(&gameObject()); }

// On the way out, pause and then focus loss make one pass. On the way back, whichever hook comes
// first cancels, and the other finds the flag down and returns.
void ControllerPushNotifications::OnApplicationPause(bool paused) {
    if (paused)
        ScheduleNotificaitons();
    else
        ClearNotificaitons(false);
}

void ControllerPushNotifications::OnApplicationFocus(bool focused) {
    if (focused)
        ClearNotificaitons(false);
    else
        ScheduleNotificaitons();
}

// After a pause or focus loss the flag is already up and this adds nothing; it matters when the
// app quits without either.
void ControllerPushNotifications::OnApplicationQuit() { ScheduleNotificaitons(); }
