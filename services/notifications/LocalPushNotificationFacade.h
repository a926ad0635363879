#pragma once

#include "engine/core/math/Color.h"
#include "engine/platform/notifications/LocalNotifications.h"

#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/singletons/PelkoMonoSingleton.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// The game's one door to local notifications: schedules them with a delay,
/// cancels them all, tells whether the user allows the app's notifications
/// (asked through the Android bridge, AndroidFacade), opens the app's
/// notification settings page, and tells whether the app was opened from a
/// notification. Scheduling goes to the notification package
/// (kiln::platform::LocalNotifications).
///
/// A singleton scene component and a start-up job target (through an
/// InitialisationProxy): its start-up step registers the debug page (through
/// the registrar the developer tools set, see SetDebugPageRegistrar) and
/// finishes at once. Keeps no stored preference. Main thread only.
///
/// The launch-notification answer is asked of the package once and cached;
/// every pause of the application empties the cache, so the first query after
/// a resume asks again.
class LocalPushNotificationFacade final : public PelkoMonoSingleton<LocalPushNotificationFacade>,
                                          public InitialisationProxy::ITarget {
    KILN_COMPONENT(LocalPushNotificationFacade, PelkoMonoSingleton<LocalPushNotificationFacade>);

public:
    /// The debug page's name and its line break (the debug menu's NEW_LINE).
    static constexpr const char* DEBUG_PAGE_NAME = "LOCAL NOTIF. FACADE";
    static constexpr const char* DEBUG_NEW_LINE = "\n\r";

    /// Builds the facade's debug page and registers it as a root page. The
    /// developer tools, which hold the page, set it once when the program
    /// starts; it is not cleared between test worlds (a test that sets one
    /// puts the previous one back). Empty: no page is built. The page:
    /// DEBUG_PAGE_NAME, GetDebugInfoText() with the page's refresh button,
    /// then "Enable Notifications" (EnablePushNotifications), "Open Notif.
    /// Settings" (OpenAndroidNotificationSettingsPage), "Basic Notification
    /// 5sec" (ScheduleBasicNotification(5, "Basic notification body text")),
    /// "Notification 5sec" and "Notification 1min" (ScheduleNotification with
    /// 5 or 60 s, "Notification title text", "Notification body text", the
    /// crown in cyan, large icon "app_icon", no callback data); every button
    /// but the second refreshes the text after its action.
    using DRegisterDebugPage = std::function<void(LocalPushNotificationFacade& facade)>;
    static void SetDebugPageRegistrar(DRegisterDebugPage registrar);
    static const DRegisterDebugPage& _pDebugPageRegistrar();

    /// Schedules one notification `seconds` from now when the user allows the
    /// app's notifications, else nothing: the package's next id, message and
    /// ticker text `body`, sound, vibration and light on, exact timing.
    void ScheduleNotification(int seconds, const std::string& title, const std::string& body, kiln::Color smallIconColor,
                              kiln::platform::NotificationSmallIcon smallIcon, const std::string& largeIcon,
                              const std::string& callbackData);
    /// The same with no title, the crown icon in cyan, no large icon and no
    /// callback data.
    void ScheduleBasicNotification(int seconds, const std::string& body);
    /// Cancels everything the package has scheduled or shown, allowed or not.
    void CancelAllNotifications();

    bool AreNotificationsEnabled() const { return AreAndroidNotificationsEnabled(); }
    bool _pAreLocalNotificationsEnabled() const { return AreAndroidNotificationsEnabled(); }
    /// AndroidFacade::AreNotificationsEnabled.
    static bool AreAndroidNotificationsEnabled();
    static bool AreIOSNotificationsEnabled() { return true; }

    /// Opens the app's notification settings page only when notifications
    /// are off.
    void EnablePushNotifications();
    /// Opens the app's notification settings page in either case.
    void DisablePushNotifications();
    /// The bridge's app-notification settings request for the build's bundle
    /// id (BraskBuildInfo::_pBundleId), without a callback; refused by the
    /// bridge while another settings page is open.
    static void OpenAndroidNotificationSettingsPage();

    /// Whether the app was opened from a notification (cached, see above).
    bool _pWasLaunchedViaNotification();
    /// True with the launch notification's id; false and 0 otherwise.
    bool TryGetLaunchNotificationData(std::int32_t& outId);
    /// True with its callback data; false and none otherwise.
    bool TryGetLaunchNotificationData(std::optional<std::string>& outData);

    /// The debug page's info text: the line break, "Local Notification
    /// Facade:", two line breaks, "Has notification permission? [True]" (or
    /// False).
    static std::string GetDebugInfoText();

    // InitialisationProxy::ITarget: the start-up step registers the debug
    // page and finishes at once.
    InitialisationState _pInitialisationState() const override { return _currentState; }
    void _pInitialisationState(InitialisationState state) override { _currentState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _currentState; }

protected:
    void OnApplicationPause(bool paused) override;

private:
    std::optional<bool> _wasLaunchedViaNotification;
    std::int32_t _launchNotificationDataInt = 0;
    std::string _launchNotificationDataStr;
    InitialisationState _currentState = InitialisationState::WAITING_TO_START;
};
