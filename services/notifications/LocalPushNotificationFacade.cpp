/*
 * Passes the game's notification requests on to the platform package and the Android bridge,
 * adding a permission check, fixed settings for each notification and a cached answer about the
 * launch. ScheduleBasicNotification goes through ScheduleNotification, so the check before
 * scheduling sits in one place. _pWasLaunchedViaNotification fills three fields together; both
 * TryGetLaunchNotificationData overloads call it before they read the data, and a pause empties
 * the flag that marks the fields as filled.
 */
#include "services/notifications/LocalPushNotificationFacade.h"

#include "engine/runtime/Debug.h"

#include "services/android/AndroidFacade.h"
#include "services/build/BraskBuildInfo.h"

#include <exception>
#include <utility>

namespace {

// Set once by the developer tools; deliberately not part of the per-world reset.
LocalPushNotificationFacade::DRegisterDebugPage& Registrar() {
    // Built on first use, so another file can set it during its own static initialisation,
    // whatever order the files are initialised in.
    static LocalPushNotificationFacade::DRegisterDebugPage registrar;
    return registrar;
}

}  // namespace

void LocalPushNotificationFacade::SetDebugPageRegistrar(DRegisterDebugPage registrar) { Registrar() = std::move(registrar); }

// Refers to the live function, not a copy. A caller that means to put it back later must copy it
// before calling SetDebugPageRegistrar.
const LocalPushNotificationFacade::DRegisterDebugPage& LocalPushNotificationFacade::_pDebugPageRegistrar() {
    return Registrar();
}

void LocalPushNotificationFacade::ScheduleNotification(int seconds, const std::string& title, const std::string& body,
                                                       kiln::Color smallIconColor, kiln::platform::NotificationSmallIcon smallIcon,
                                                       const std::string& largeIcon, const std::string& callbackData) {
    // Comes before NextNotificationId, so a refused request uses up no id. The caller gets no sign
    // of the refusal.
    if (!AreAndroidNotificationsEnabled()) return;
    kiln::platform::LocalNotification notification;
    notification.id = kiln::platform::LocalNotifications::NextNotificationId();
    notification.title = title;
    notification.message = body;
    notification.ticker = body;
    notification.sound = true;
    notification.vibrate = true;
    notification.lights = true;
    notification.smallIcon = smallIcon;
    notification.smallIconColor = smallIconColor;
    notification.largeIcon = largeIcon;
    notification.timing = kiln::platform::NotificationTiming::Exact;
    notification.callbackData = callbackData;
    kiln::platform::LocalNotifications::Schedule(std::move(notification), seconds);
}

void LocalPushNotificationFacade::ScheduleBasicNotification(int seconds, const std::string& body) {
    ScheduleNotification(seconds, std::string(), body, kiln::Color::cyan(), kiln::platform::NotificationSmallIcon::Crown,
                         std::string(), std::string());
}

// Has no permission check, so reminders scheduled while notifications were allowed can still be
// removed after the user turns them off.
void LocalPushNotificationFacade::CancelAllNotifications() { kiln::platform::LocalNotifications::CancelAll(); }

bool LocalPushNotificationFacade::AreAndroidNotificationsEnabled() { return AndroidFacade::AreNotificationsEnabled(); }

void LocalPushNotificationFacade::EnablePushNotifications() {
    if (!AreNotificationsEnabled()) OpenAndroidNotificationSettingsPage();
}

void LocalPushNotificationFacade::DisablePushNotifications() { OpenAndroidNotificationSettingsPage(); }

void LocalPushNotificationFacade::OpenAndroidNotificationSettingsPage() {
    AndroidFacade::RequestSettingsApp_AppNotification(BraskBuildInfo::_pBundleId(), nullptr);
}

bool LocalPushNotificationFacade::_pWasLaunchedViaNotification() {
    // Tests whether there is an answer, not what it is: a cached false counts as an answer and is
    // not asked for again.
    if (!_wasLaunchedViaNotification) {
        const std::optional<kiln::platform::LocalNotification> launch = kiln::platform::LocalNotifications::launchNotification();
        _wasLaunchedViaNotification = launch.has_value();
        // Both data fields are written in either case, so nothing of an earlier launch remains
        // when there is none now.
        _launchNotificationDataInt = launch ? launch->id : 0;
        _launchNotificationDataStr = launch ? launch->callbackData : std::string();
    }
    return *_wasLaunchedViaNotification;
}

bool LocalPushNotificationFacade::TryGetLaunchNotificationData(std::int32_t& outId) {
    // Must come before the data field is read, since this call may be what fills it.
    const bool launched = _pWasLaunchedViaNotification();
    outId = launched ? _launchNotificationDataInt : 0;
    return launched;
}

bool LocalPushNotificationFacade::TryGetLaunchNotificationData(std::optional<std::string>& outData) {
    const bool launched = _pWasLaunchedViaNotification();
    // A launch without callback data gives an empty string; std::nullopt stands only for no
    // launch.
    outData = launched ? std::optional<std::string>(_launchNotificationDataStr) : std::nullopt;
    return launched;
}

std::string LocalPushNotificationFacade::GetDebugInfoText() {
    return std::string(DEBUG_NEW_LINE) + "Local Notification Facade:" + DEBUG_NEW_LINE + DEBUG_NEW_LINE +
           "Has notification permission? [" + (AreAndroidNotificationsEnabled() ? "True" : "False") + "]";
}

// A failing page must not hold start-up back: the job finishes either way.
void LocalPushNotificationFacade::OnStartInitialising() {
    // An empty std::function tests false, so without a registrar the step goes straight to its
    // end.
    if (const DRegisterDebugPage& registrar = Registrar()) {
        try {
            registrar(*this);
        } catch (const std::exception& error) {
            kiln::Debug::LogError(std::string("[LocalPushNotificationFacade] OnStartInitialising: the debug page failed: ") +
                                  error.what(), this);
        }
    }
    _currentState = InitialisationState::FINISHED;
}

void LocalPushNotificationFacade::OnApplicationPause(bool paused) {
    // The id and text keep their old values, but they are written again before they are next read,
    // because both readers go through _pWasLaunchedViaNotification.
    if (paused) _wasLaunchedViaNotification.reset();
}
