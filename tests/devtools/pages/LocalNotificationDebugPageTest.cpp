/*
 * One test walks the notification page through its life: registration during facade start-up,
 * pressing its buttons with permission off and then on, and pressing again after the facade's
 * object is destroyed. The facade adds the page through a registrar callback that must already be
 * set when OnStartInitialising runs. The permission is switched through AndroidDesktop, and the
 * results are read from the page's text and from the engine's list of pending notifications.
 */
#include "devtools/pages/LocalNotificationDebugPage.h"

#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/test/World.h"

#include "devtools/menu/PelkoDebugMenuManager.h"
#include "services/android/AndroidFacade.h"
#include "services/notifications/LocalPushNotificationFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::platform::LocalNotifications;

// Returns null without recording a failure, so the caller has to assert the result before using
// it.
std::shared_ptr<PelkoDebugMenu> Page() {
    for (const auto& page : PelkoDebugMenuManager::_pRootMenus())
        if (page->_pName() == "LOCAL NOTIF. FACADE") return page;
    return nullptr;
}

PelkoDebugMenu::ButtonPtr FindButton(const PelkoDebugMenu& page, const std::string& caption) {
    for (const auto& button : page._pButtons())
        if (button->_pButtonText() == caption) return button;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

TEST(LocalNotificationDebugPageTest, FacadeStartUpRegistersThePageThroughTheDevtoolsRegistrar) {
    kiln::test::World world;
    ASSERT_TRUE(LocalPushNotificationFacade::_pDebugPageRegistrar());  // set when the program started
    AndroidFacade::_pInstance();
    LocalPushNotificationFacade& facade = *LocalPushNotificationFacade::_pInstance();
    // Permission is turned off before start-up and before Show, so the first text reads False and
    // the first scheduling press can be seen to be refused.
    kiln::AndroidDesktop::SetNotificationsEnabled(false);
    facade.OnStartInitialising();

    auto page = Page();
    ASSERT_TRUE(page);
    std::vector<std::string> captions;
    for (const auto& button : page->_pButtons()) captions.push_back(button->_pButtonText());
    EXPECT_EQ(captions, (std::vector<std::string>{"...", "Refresh Info", "Enable Notifications", "Open Notif. Settings",
                                                  "Basic Notification 5sec", "Notification 5sec", "Notification 1min"}));
    page->Show(0);
    EXPECT_EQ(page->_pDebugText(), "\n\rLocal Notification Facade:\n\r\n\rHas notification permission? [False]");

    FindButton(*page, "Notification 5sec")->Press();
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty());  // not allowed: nothing scheduled

    kiln::AndroidDesktop::SetNotificationsEnabled(true);
    FindButton(*page, "Basic Notification 5sec")->Press();
    // The text went from False to True with no Show and no "Refresh Info" press in between, so the
    // scheduling button must leave the page text current.
    EXPECT_EQ(page->_pDebugText(), "\n\rLocal Notification Facade:\n\r\n\rHas notification permission? [True]");
    FindButton(*page, "Notification 1min")->Press();
    const auto pending = LocalNotifications::pendingNotifications();
    // Two entries, not three: the press refused earlier is not kept and replayed once permission
    // arrives. Index 0 comes from the basic button and index 1 from the one-minute button, in the
    // order pressed.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].message, "Basic notification body text");
    EXPECT_EQ(pending[1].title, "Notification title text");
    EXPECT_EQ(pending[1].message, "Notification body text");
    EXPECT_EQ(pending[1].largeIcon, "app_icon");
    EXPECT_EQ(pending[1].smallIcon, kiln::platform::NotificationSmallIcon::Crown);

    // Once the facade is gone the buttons do nothing.
    kiln::DestroyImmediate(&facade.gameObject());
    FindButton(*page, "Notification 5sec")->Press();
    // The count stays at two in both directions: the press adds nothing, and destroying the facade
    // does not cancel what was already scheduled.
    EXPECT_EQ(LocalNotifications::pendingNotifications().size(), 2u);
}

}  // namespace
