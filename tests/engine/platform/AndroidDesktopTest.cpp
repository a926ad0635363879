#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/AndroidJavaObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::AndroidJavaClass;
using kiln::AndroidJavaObject;
namespace Desktop = kiln::AndroidDesktop;

AndroidJavaObject Activity() {
    return *AndroidJavaClass(Desktop::kPlayerClass).GetStatic("currentActivity").value.As<AndroidJavaObject>();
}

TEST(AndroidDesktopTest, StandInsAnswerWithTheScriptedValues) {
    kiln::test::World world;
    const AndroidJavaObject activity = Activity();
    EXPECT_EQ(activity.className(), "android.app.Activity");
    const AndroidJavaObject telephony = *activity.Call("getSystemService", {"phone"}).value.As<AndroidJavaObject>();
    EXPECT_TRUE(telephony.Call("getDeviceId").value.IsNull()) << "a desktop has no modem";
    EXPECT_TRUE(activity.Call("getSystemService", {"wifi"}).value.IsNull());

    Desktop::SetDeviceId("dev-1");
    EXPECT_EQ(*telephony.Call("getDeviceId").value.As<std::string>(), "dev-1");
    Desktop::FailDeviceId("java.lang.SecurityException: no permission");
    EXPECT_EQ(telephony.Call("getDeviceId").error, "java.lang.SecurityException: no permission");

    const AndroidJavaClass secure("android.provider.Settings$Secure");
    const kiln::AndroidValue resolver = activity.Call("getContentResolver").value;
    Desktop::SetAndroidId("aid");
    EXPECT_EQ(*secure.CallStatic("getString", {resolver, "android_id"}).value.As<std::string>(), "aid");
    EXPECT_TRUE(secure.CallStatic("getString", {resolver, "other"}).value.IsNull());
    EXPECT_FALSE(secure.CallStatic("getString", {"not a resolver", "android_id"}).ok);

    const AndroidJavaClass compat("android.support.v4.content.ContextCompat");
    EXPECT_EQ(*compat.CallStatic("checkSelfPermission", {activity, "p"}).value.As<std::int32_t>(), 0);
    Desktop::SetPermissionGranted("p", false);
    EXPECT_EQ(*compat.CallStatic("checkSelfPermission", {activity, "p"}).value.As<std::int32_t>(), -1);

    const AndroidJavaObject manager = *AndroidJavaClass("android.support.v4.app.NotificationManagerCompat")
                                           .CallStatic("from", {activity})
                                           .value.As<AndroidJavaObject>();
    EXPECT_TRUE(*manager.Call("areNotificationsEnabled").value.As<bool>());

    EXPECT_TRUE(AndroidJavaClass("android.support.v4.app.ActivityCompat")
                    .CallStatic("requestPermissions", {activity, std::vector<std::string>{"p"}, 3})
                    .ok);
    EXPECT_EQ(Desktop::permissionRequests().size(), 1u);
}

TEST(AndroidDesktopTest, EveryWorldStartsFromTheDefaults) {
    {
        kiln::test::World world;
        Desktop::SetDeviceId("dev-1");
        Desktop::SetNotificationsEnabled(false);
    }
    kiln::test::World world;
    const AndroidJavaObject telephony = *Activity().Call("getSystemService", {"phone"}).value.As<AndroidJavaObject>();
    EXPECT_TRUE(telephony.Call("getDeviceId").value.IsNull());
    const AndroidJavaObject manager = *AndroidJavaClass("android.support.v4.app.NotificationManagerCompat")
                                           .CallStatic("from", {Activity()})
                                           .value.As<AndroidJavaObject>();
    EXPECT_TRUE(*manager.Call("areNotificationsEnabled").value.As<bool>());
    EXPECT_TRUE(Desktop::permissionRequests().empty());
}

}  // namespace
