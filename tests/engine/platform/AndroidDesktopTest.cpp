#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/AndroidJavaObject.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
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

    // The telephony object was fetched before this line, so the id must be looked up at each call
    // and not stored in the object.
    Desktop::SetDeviceId("dev-1");
    EXPECT_EQ(*telephony.Call("getDeviceId").value.As<std::string>(), "dev-1");
    // A scripted failure takes the place of the id set above, and its text comes back in error.
    Desktop::FailDeviceId("java.lang.SecurityException: no permission");
    EXPECT_EQ(telephony.Call("getDeviceId").error, "java.lang.SecurityException: no permission");

    const AndroidJavaClass secure("android.provider.Settings$Secure");
    const kiln::AndroidValue resolver = activity.Call("getContentResolver").value;
    Desktop::SetAndroidId("aid");
    EXPECT_EQ(*secure.CallStatic("getString", {resolver, "android_id"}).value.As<std::string>(), "aid");
    // An unknown key is an ordinary null answer, while a wrong resolver, below, makes the call
    // itself fail.
    EXPECT_TRUE(secure.CallStatic("getString", {resolver, "other"}).value.IsNull());
    EXPECT_FALSE(secure.CallStatic("getString", {"not a resolver", "android_id"}).ok);

    const AndroidJavaClass compat("android.support.v4.content.ContextCompat");
    // Android's codes: 0 means granted and -1 denied. A permission nobody scripted counts as
    // granted.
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
        // The inner block ends this world before the next one is created, so the changes made in
        // it have every chance to leak.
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

// Stands where the app's bridge component would, recording what arrives.
class CompanionReceiver final : public kiln::Behaviour {
    KILN_COMPONENT(CompanionReceiver, kiln::Behaviour);

public:
    // One "method:argument" entry per message, in order of arrival.
    std::vector<std::string> received;

protected:
    void Awake() override {
        for (const char* method : {"OnRequestPermissionResult", "OnRequestSettingsAppResult"})
            kiln::Messages::Register(*this, method, [this, method](const kiln::MessageArg& arg) {
                // The lambda copies the method pointer, which stays valid after the loop because
                // it points at a string literal.
                received.push_back(std::string(method) + ":" + arg.stringParameter);
            });
    }
};

TEST(AndroidDesktopTest, CompanionAnswersArriveAsMessagesOnALaterFrame) {
    kiln::test::World world;
    // The object must bear this name, since that is where the companion's answers are sent.
    auto* receiver = world.CreateObject(Desktop::kCompanionReceiver).AddComponent<CompanionReceiver>();
    const AndroidJavaObject companion =
        *AndroidJavaClass(Desktop::kCompanionClass).CallStatic("Create", {Activity()}).value.As<AndroidJavaObject>();
    EXPECT_FALSE(AndroidJavaClass(Desktop::kCompanionClass).CallStatic("Create", {"no activity"}).ok);

    // The three permissions cover three outcomes: p.A has no scripted answer and stays at -1, p.B
    // reports the -2 it was given, and p.C turns from denied to granted.
    Desktop::SetPermissionGranted("p.A", false);
    Desktop::SetPermissionGranted("p.B", false);
    Desktop::SetPermissionRequestAnswer("p.B", -2);
    Desktop::SetPermissionGranted("p.C", false);
    Desktop::SetPermissionRequestAnswer("p.C", 0);   // the user grants it in the dialog
    EXPECT_EQ(*companion.Call("CheckPermission", {"p.A"}).value.As<std::int32_t>(), -1);
    EXPECT_TRUE(companion.Call("CheckRequestPermissions", {4, std::vector<std::string>{"p.A", "p.B", "p.C"}}).ok);
    EXPECT_TRUE(companion.Call("RequestSettingsApp_AppNotification", {"com.example"}).ok);
    // The argument has to be a string. The refused call leaves no trace: below there is one
    // settings request and one settings message.
    EXPECT_FALSE(companion.Call("RequestSettingsApp", {7}).ok);
    EXPECT_TRUE(receiver->received.empty()) << "never inside the call that asked";

    world.Step(2);
    // Comparing the whole vector fixes the order too: answers arrive in the order of the requests.
    // The request code 4 is echoed, and the permissions keep the order they were asked in, each
    // after a '#'.
    EXPECT_EQ(receiver->received,
              (std::vector<std::string>{
                  "OnRequestPermissionResult:request=4;permissionCount=3#permission=p.A;result=-1#permission=p.B;result=-2"
                  "#permission=p.C;result=0",
                  "OnRequestSettingsAppResult:wasLaunched=true;resultCode=0"}));
    EXPECT_EQ(*companion.Call("CheckPermission", {"p.C"}).value.As<std::int32_t>(), 0) << "granted in the dialog";
    ASSERT_EQ(Desktop::settingsRequests().size(), 1u);
    EXPECT_EQ(Desktop::settingsRequests()[0].argument, "com.example");

    Desktop::HoldCompanionAnswers(true);
    EXPECT_TRUE(companion.Call("RequestSettingsApp", {"android.settings.SETTINGS"}).ok);
    world.Step(2);
    EXPECT_EQ(receiver->received.size(), 2u) << "held answers are never sent";
    // The request is recorded even though its answer is held back.
    EXPECT_EQ(Desktop::settingsRequests().size(), 2u);
}

}  // namespace
