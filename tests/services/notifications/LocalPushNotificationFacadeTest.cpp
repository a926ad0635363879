/*
 * Checks the facade that passes notifications to the platform package and opens the system
 * settings page. Each test builds a fresh world, gets the bridge and the facade from Facade(),
 * calls the facade and then reads what arrived in LocalNotifications or AndroidDesktop. The user's
 * notification switch gates scheduling but not cancelling. The answer about the launch
 * notification is kept by the facade until the app has been paused, so the order of pause and
 * resume signals matters there.
 */
#include "services/notifications/LocalPushNotificationFacade.h"

#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/notifications/LocalNotifications.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include "foundation/init/InitialisationFacade.h"
#include "foundation/init/InitialisationProxy.h"

#include "services/android/AndroidFacade.h"
#include "services/build/BraskBuildInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Desktop = kiln::AndroidDesktop;
using kiln::platform::LocalNotification;
using kiln::platform::LocalNotifications;
using kiln::platform::NotificationSmallIcon;

// The bridge and the facade, as the boot scene holds them.
LocalPushNotificationFacade& Facade() {
    // The bridge comes first, so that it is there when the facade is made and used.
    AndroidFacade::_pInstance();
    LocalPushNotificationFacade* facade = LocalPushNotificationFacade::_pInstance();
    EXPECT_NE(facade, nullptr);
    return *facade;
}

// The full call shows that its arguments arrive unchanged, and the basic call shows the defaults:
// no title, a cyan crown, no large icon and no data.
TEST(LocalPushNotificationFacadeTest, SchedulesWithEveryValueOnlyWhileTheUserAllowsNotifications) {
    kiln::test::World world;
    LocalPushNotificationFacade& facade = Facade();
    const double now = LocalNotifications::deviceTime();
    facade.ScheduleNotification(5, "Title", "Body", kiln::Color(1, 0, 0, 1), NotificationSmallIcon::Star, "app_icon", "data");
    facade.ScheduleBasicNotification(60, "Basic");
    // The list is copied, so the references into it stay valid while later calls change what is
    // pending.
    const std::vector<LocalNotification> pending = LocalNotifications::pendingNotifications();
    ASSERT_EQ(pending.size(), 2u);
    // The notification due in 5 seconds comes before the one due in 60.
    const LocalNotification& full = pending[0];
    EXPECT_EQ(full.title, "Title");
    EXPECT_EQ(full.message, "Body");
    // The ticker has no argument of its own; it repeats the body.
    EXPECT_EQ(full.ticker, "Body");
    EXPECT_TRUE(full.sound && full.vibrate && full.lights);
    EXPECT_EQ(full.smallIcon, NotificationSmallIcon::Star);
    EXPECT_EQ(full.smallIconColor, kiln::Color(1, 0, 0, 1));
    EXPECT_EQ(full.largeIcon, "app_icon");
    EXPECT_EQ(full.timing, kiln::platform::NotificationTiming::Exact);
    EXPECT_EQ(full.callbackData, "data");
    EXPECT_NEAR(full.fireTime, now + 5.0, 0.01);
    const LocalNotification& basic = pending[1];
    EXPECT_EQ(basic.title, "");
    EXPECT_EQ(basic.message, "Basic");
    EXPECT_EQ(basic.smallIcon, NotificationSmallIcon::Crown);
    EXPECT_EQ(basic.smallIconColor, kiln::Color::cyan());
    EXPECT_EQ(basic.largeIcon, "");
    EXPECT_EQ(basic.callbackData, "");
    EXPECT_NE(basic.id, full.id);

    // Switching notifications off affects new requests: the two already pending stay until they
    // are cancelled.
    Desktop::SetNotificationsEnabled(false);
    facade.ScheduleBasicNotification(5, "Not shown");
    EXPECT_EQ(LocalNotifications::pendingNotifications().size(), 2u) << "nothing is scheduled while notifications are off";
    facade.CancelAllNotifications();
    EXPECT_TRUE(LocalNotifications::pendingNotifications().empty()) << "cancelling still reaches the package";
}

// Neither call changes the switch directly; both lead to the system's page. Enable has nothing to
// do when notifications are already on, while Disable opens the page in either state.
TEST(LocalPushNotificationFacadeTest, EnableOpensTheSettingsPageOnlyWhenOffAndDisableAlways) {
    struct Case {
        bool enabled;
        bool disable;
        bool opensPage;
    };
    // The columns are whether notifications are on, whether Disable is called instead of Enable,
    // and whether a page is expected.
    const Case cases[] = {{true, false, false}, {false, false, true}, {true, true, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disable ? "Disable" : "Enable") + (c.enabled ? " while on" : " while off"));
        kiln::test::World world;
        // The build info has to be set before the calls, because the bundle id is sent as the
        // argument of the settings request.
        BraskBuildInfo::Initialize("BUNDLE_ID=com.example.hatdash");
        LocalPushNotificationFacade& facade = Facade();
        Desktop::SetNotificationsEnabled(c.enabled);
        EXPECT_EQ(facade._pAreLocalNotificationsEnabled(), c.enabled);
        if (c.disable)
            facade.DisablePushNotifications();
        else
            facade.EnablePushNotifications();
        ASSERT_EQ(Desktop::settingsRequests().size(), c.opensPage ? 1u : 0u);
        // Without a request there is no first element to look at.
        if (!c.opensPage) continue;
        EXPECT_EQ(Desktop::settingsRequests()[0].method, "RequestSettingsApp_AppNotification");
        EXPECT_EQ(Desktop::settingsRequests()[0].argument, "com.example.hatdash");
    }
}

// The app can be opened by a notification at launch or when it comes back from a pause. The facade
// therefore keeps its answer while the app runs and asks again after a pause followed by a resume.
TEST(LocalPushNotificationFacadeTest, TheLaunchNotificationIsAskedOnceUntilTheNextPause) {
    kiln::test::World world;
    LocalPushNotificationFacade& facade = Facade();
    LocalNotification opened;
    opened.id = 7;
    opened.callbackData = "reward";
    LocalNotifications::SetLaunchNotification(opened);
    // The id starts at -1, a value that neither a hit (7) nor a miss (0) leaves behind, so the
    // checks show that the call wrote it.
    std::int32_t id = -1;
    std::optional<std::string> data;
    // The type of the argument picks the overload: a number receives the id, an optional text the
    // callback data.
    EXPECT_TRUE(facade.TryGetLaunchNotificationData(id));
    EXPECT_TRUE(facade.TryGetLaunchNotificationData(data));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(data, "reward");

    LocalNotifications::SetLaunchNotification(std::nullopt);
    EXPECT_TRUE(facade._pWasLaunchedViaNotification()) << "cached: the package is not asked again";
    kiln::Application::NotifyPause(false);
    EXPECT_TRUE(facade._pWasLaunchedViaNotification()) << "a resume alone changes nothing";

    // The pause drops the kept answer. The package now has no launch notification, so both calls
    // fail, and they overwrite the old 7 and "reward" with 0 and nullopt.
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyPause(false);
    EXPECT_FALSE(facade.TryGetLaunchNotificationData(id));
    EXPECT_FALSE(facade.TryGetLaunchNotificationData(data));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(data, std::nullopt);

    opened.id = 9;
    // Empty callback data still counts as a launch through a notification; success depends on the
    // notification, not on its data.
    opened.callbackData = "";
    LocalNotifications::SetLaunchNotification(opened);
    kiln::Application::NotifyPause(true);
    kiln::Application::NotifyPause(false);
    EXPECT_TRUE(facade.TryGetLaunchNotificationData(id)) << "the notification that brought the app back";
    EXPECT_EQ(id, 9);
}

// The start-up job is run through a proxy, as in a scene, with the facade itself as the target.
TEST(LocalPushNotificationFacadeTest, ItsStartUpJobRegistersTheDebugPageAndFinishesAtOnce) {
    kiln::test::World world;
    // The registrar is static and outlives the test. The replacement holds a reference to the
    // local list of pages, so the previous one has to be put back before that list is gone.
    const LocalPushNotificationFacade::DRegisterDebugPage previous = LocalPushNotificationFacade::_pDebugPageRegistrar();
    std::vector<std::string> pages;
    LocalPushNotificationFacade::SetDebugPageRegistrar(
        [&](LocalPushNotificationFacade&) { pages.push_back(LocalPushNotificationFacade::GetDebugInfoText()); });

    LocalPushNotificationFacade& facade = Facade();
    kiln::GameObject& job = world.CreateObject("Notifications");
    job.SetActive(false);
    job.AddComponent<InitialisationProxy>()->_targetScript = &facade;
    job.SetActive(true);
    // Activating the object does not start the job; that happens in the frames stepped next.
    EXPECT_EQ(facade._pInitialisationState(), InitialisationState::WAITING_TO_START);
    world.Step(2);
    EXPECT_EQ(facade._pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
    // One element means that the page was registered once. The text must match exactly, including
    // the order of its line-break characters, and True reflects the switch as a new world starts
    // with it.
    EXPECT_EQ(pages, std::vector<std::string>{"\n\rLocal Notification Facade:\n\r\n\rHas notification permission? [True]"});

    LocalPushNotificationFacade::SetDebugPageRegistrar(previous);
}

}  // namespace
