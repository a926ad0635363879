/*
 * Puts buttons for trying out local notifications into the debug menu. Control starts below the
 * developer tools: a namespace-scope initialiser hands the facade a pointer to AddDebugMenu, so
 * the facade needs no dependency on the menu. The buttons that act on the facade share one
 * pattern: resolve the handle, make the call if the facade still exists, then refresh the page
 * text so that it shows the state after the press.
 */
#include "devtools/pages/LocalNotificationDebugPage.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "devtools/menu/PelkoDebugMenuManager.h"
#include "services/notifications/LocalPushNotificationFacade.h"

#include <memory>
#include <string>

namespace {

// Nothing reads the value; the variable exists so that its initialiser runs the registration.
const bool kRegistrarSet = [] {
    LocalPushNotificationFacade::SetDebugPageRegistrar(&LocalNotificationDebugPage::AddDebugMenu);
    return true;
}();

void ScheduleTestNotification(LocalPushNotificationFacade& facade, int seconds) {
    facade.ScheduleNotification(seconds, "Notification title text", "Notification body text", kiln::Color(0.0f, 1.0f, 1.0f, 1.0f),
                                kiln::platform::NotificationSmallIcon::Crown, "app_icon", "");
}

}  // namespace

void LocalNotificationDebugPage::AddDebugMenu(LocalPushNotificationFacade& facade) {
    auto page = std::make_shared<PelkoDebugMenu>(LocalPushNotificationFacade::DEBUG_PAGE_NAME);
    page->AddInfoTextFunction(&LocalPushNotificationFacade::GetDebugInfoText, true);
    const kiln::Ref<LocalPushNotificationFacade> target = &facade;
    // Captured raw on purpose: a shared_ptr inside a button of this same page would form an
    // ownership cycle and keep the page alive for good.
    PelkoDebugMenu* pagePtr = page.get();  // the page owns its buttons, so it outlives every press
    page->AddButton("Enable Notifications", [target, pagePtr] {
        if (auto* f = target.Get()) f->EnablePushNotifications();
        pagePtr->RefreshText();
    });
    page->AddButton("Open Notif. Settings", [] { LocalPushNotificationFacade::OpenAndroidNotificationSettingsPage(); });
    page->AddButton("Basic Notification 5sec", [target, pagePtr] {
        if (auto* f = target.Get()) f->ScheduleBasicNotification(5, "Basic notification body text");
        pagePtr->RefreshText();
    });
    page->AddButton("Notification 5sec", [target, pagePtr] {
        if (auto* f = target.Get()) ScheduleTestNotification(*f, 5);
        pagePtr->RefreshText();
    });
    page->AddButton("Notification 1min", [target, pagePtr] {
        if (auto* f = target.Get()) ScheduleTestNotification(*f, 60);
        pagePtr->RefreshText();
    });
    PelkoDebugMenuManager::RegisterRootDebugMenu(page);
}
