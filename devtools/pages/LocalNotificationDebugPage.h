#pragma once

class LocalPushNotificationFacade;

/// The local-notification facade's debug page "LOCAL NOTIF. FACADE". The
/// facade (below the developer tools) builds it through its debug-page
/// registrar; this file sets that registrar when the program starts (a
/// static initialiser; the developer tools library is linked whole, so it
/// always runs). Main thread only.
class LocalNotificationDebugPage final {
public:
    LocalNotificationDebugPage() = delete;

    /// Builds the page for `facade` and registers it as a root page: the
    /// permission text with "Refresh Info", "Enable Notifications", "Open
    /// Notif. Settings", "Basic Notification 5sec", "Notification 5sec" and
    /// "Notification 1min". The buttons hold the facade by handle: once it is
    /// destroyed they do nothing.
    static void AddDebugMenu(LocalPushNotificationFacade& facade);
};
