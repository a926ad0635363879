#include "engine/platform/AndroidDesktop.h"
#include "engine/test/World.h"

#include "foundation/device/AndroidUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include "tests/support/TempDirectory.h"

namespace {

using PelkoEngine::AndroidUtils;
namespace Desktop = kiln::AndroidDesktop;

TEST(AndroidUtilsTest, Md5HashMatchesTheStandardDigests) {
    struct Case {
        std::string input;
        const char* hash;
    };
    // The runs of 'a' sit around the 64-byte MD5 block. Padding adds one marker byte and an 8-byte
    // length, so 55 bytes still fit one block (55 + 1 + 8 = 64), while 56 spill into a second. The
    // last input is split before "e" because e is a hex digit and would otherwise be read as part
    // of the \x9F escape.
    const Case cases[] = {
        {"", ""},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
        {"gr\xC3\xBC\xC3\x9F"
         "e",
         "fee40dc24d0ad6a90c608052aa4e9e66"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(AndroidUtils::GetMd5Hash(c.input), c.hash);
    }
}

struct AndroidFixture : ::testing::Test {
    kiln::test::World world;
    kiln::test::LogCapture log;
    testing_support::TempDirectory dir{"androidutils"};
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path wlan = dir / "wlan-address";

    void SetUp() override {
        // The colons and the second line are there to be dropped. The cases below expect the
        // digest of "020000000000", which is the first line without its separators.
        std::ofstream(wlan) << "02:00:00:00:00:00\nsecond line\n";
        AndroidUtils::SetWlanAddressFile(wlan);
    }
};

TEST_F(AndroidFixture, PermissionsAndNotificationsAskTheActivity) {
    // Granted is the starting state here, so the change to false below shows that the answer is
    // asked for again and not remembered.
    EXPECT_EQ(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"), true);
    Desktop::SetPermissionGranted("android.permission.CAMERA", false);
    EXPECT_EQ(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"), false);
    EXPECT_EQ(AndroidUtils::AreNotificationsEnabled(), true);
    Desktop::SetNotificationsEnabled(false);
    EXPECT_EQ(AndroidUtils::AreNotificationsEnabled(), false);

    EXPECT_TRUE(AndroidUtils::RequestPermissions({"android.permission.CAMERA", "android.permission.READ_PHONE_STATE"}, 7));
    EXPECT_EQ(log.Count(kiln::LogType::Log,
                        "[AndroidUtils] Calling requestPermissions with 2 perms (android.permission.CAMERA, ...), "
                        "and request ID 7"),
              1);
    // An ASSERT, because the next lines index the first request and must not run on an empty list.
    ASSERT_EQ(Desktop::permissionRequests().size(), 1u);
    EXPECT_EQ(Desktop::permissionRequests()[0].requestId, 7);
    EXPECT_EQ(Desktop::permissionRequests()[0].permissions.size(), 2u);

    // With no permissions there is no first name to print, so the message shows an empty name
    // before the ", ..." instead of reading past the list.
    EXPECT_TRUE(AndroidUtils::RequestPermissions({}, 8)) << "no permissions is no crash";
    EXPECT_EQ(log.Count(kiln::LogType::Log, "with 0 perms (, ...), and request ID 8"), 1);
}

TEST_F(AndroidFixture, DeviceIdentifierFallsBackInTheDocumentedOrder) {
    struct Case {
        const char* name;
        bool oldBehaviour;
        // Null and empty are kept apart because the two modes treat them differently: with
        // oldBehaviour an empty id moves on to the android id, without it the empty answer goes
        // straight to the WLAN address.
        std::optional<std::string> deviceId;  // nullopt: null
        bool deviceIdFails;
        std::optional<std::string> androidId;
        const char* hashed;  // what the digest is taken of
    };
    // The flag decides what a failed device id does. With oldBehaviour the failure skips the
    // android id, so "android-abc" is ignored and the address is hashed; without it the same
    // failure still reaches "android-abc".
    const Case cases[] = {
        {"device id first", false, "desk-123", false, "android-abc", "desk-123"},
        {"old: empty device id takes the android id", true, "", false, "android-abc", "android-abc"},
        {"old: null device id takes the android id", true, std::nullopt, false, "android-abc", "android-abc"},
        {"old: a failed ask skips the android id", true, std::nullopt, true, "android-abc", "020000000000"},
        {"new: a failed ask takes the android id", false, std::nullopt, true, "android-abc", "android-abc"},
        {"new: an empty answer skips the android id", false, "", false, "android-abc", "020000000000"},
        {"nothing found: the wlan address", false, std::nullopt, true, std::nullopt, "020000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the setters, or a failure set up by one case could carry over into
        // the next.
        Desktop::Reset();
        if (c.deviceIdFails)
            Desktop::FailDeviceId("java.lang.SecurityException: READ_PHONE_STATE");
        else
            Desktop::SetDeviceId(c.deviceId);
        Desktop::SetAndroidId(c.androidId);
        EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(c.oldBehaviour), AndroidUtils::GetMd5Hash(c.hashed));
    }
    EXPECT_TRUE(log.entries().empty()) << "the handled failures are not logged";

    // With the file gone and both ids reset, no source is left. The digest is written out so that
    // this check does not lean on GetMd5Hash.
    std::filesystem::remove(wlan);
    Desktop::Reset();
    EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(false), "cd9e459ea708a948d5c2f5a6ca8838cf")
        << "an unreadable address gives 32 zeros";
}

TEST_F(AndroidFixture, BridgeErrorsOutsideTheHandledOnesReachTheCaller) {
    // The first failure is handled and leads on to the android id. That second failure is not
    // handled, so the result is nullopt and the logged text names the settings error, not the
    // phone state one.
    Desktop::FailDeviceId("java.lang.SecurityException: READ_PHONE_STATE");
    Desktop::FailAndroidId("java.lang.SecurityException: settings");
    EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(false), std::nullopt);
    EXPECT_EQ(log.Count(kiln::LogType::Error,
                        "[AndroidUtils] GetDeviceUniqueIdentifier_ReadPhoneState: java.lang.SecurityException: settings"),
              1);
}

}  // namespace
