/*
 * Checks the device description in three situations: read from a headless Linux host, replaced by
 * a test override, and read with a window open. Each call to Current returns a description that
 * the tests keep as a value and compare field by field. Host facts differ between machines, so
 * they are checked by range or shape, while graphics facts without a window have fixed answers. An
 * override lasts until it is cleared or a new world begins.
 */
#include "engine/platform/SystemInfo.h"

#include "engine/render/Texture2D.h"
#include "engine/test/World.h"
#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln::test {
namespace {

// True when no character lies outside the lowercase hex digits. An empty string passes too, so the
// caller checks the length separately.
bool IsLowerHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(SystemInfoTest, HeadlessHostFactsAreReadAndGraphicsReadUnknown) {
    World world;
    const DeviceInfo info = SystemInfo::Current();

    EXPECT_GE(info.processorCount, 1);
    EXPECT_GT(info.systemMemorySize, 0) << "MemTotal of /proc/meminfo, in MB";
    EXPECT_LT(info.systemMemorySize, 64 * 1024 * 1024) << "megabytes, not kilobytes";
    EXPECT_EQ(info.deviceType, DeviceType::Desktop);
    EXPECT_EQ(info.operatingSystemFamily, OperatingSystemFamily::Linux);
    // rfind limited to position 0 is a prefix test: the system name must come first, and the text
    // after it depends on the host.
    EXPECT_EQ(info.operatingSystem.rfind("Linux ", 0), 0u) << info.operatingSystem;
    EXPECT_FALSE(info.processorType.empty());
    EXPECT_FALSE(info.deviceName.empty());
    EXPECT_EQ(info.deviceUniqueIdentifier.size(), 32u);
    EXPECT_TRUE(IsLowerHex(info.deviceUniqueIdentifier)) << info.deviceUniqueIdentifier;
    // A second reading must give the same identifier, so it cannot be generated anew on each call.
    EXPECT_EQ(SystemInfo::Current().deviceUniqueIdentifier, info.deviceUniqueIdentifier);
    EXPECT_GE(info.batteryLevel, -1.0f);
    EXPECT_LE(info.batteryLevel, 1.0f);

    // No window: nothing draws, but CPU-side textures keep the engine's limits.
    EXPECT_EQ(info.graphicsDeviceType, GraphicsDeviceType::Null);
    EXPECT_EQ(info.graphicsDeviceName, SystemInfo::kUnknownText);
    EXPECT_EQ(info.graphicsDeviceVersion, SystemInfo::kUnknownText);
    EXPECT_EQ(info.graphicsShaderLevel, SystemInfo::kUnknownNumber);
    EXPECT_EQ(info.graphicsMemorySize, SystemInfo::kUnknownNumber);
    EXPECT_EQ(info.maxTextureSize, Texture2D::kMaxSize);
    EXPECT_EQ(info.npotSupport, NPOTSupport::Full);
    EXPECT_FALSE(info.supportsShadows);
    EXPECT_FALSE(info.supportsGyroscope);
    EXPECT_FALSE(info.supportsVibration);

    // Names are the enumerator's own spelling. The cast to 42 further down is outside the named
    // values and must give empty text, not a neighbouring name.
    EXPECT_EQ(SystemInfo::NameOf(info.deviceType), "Desktop");
    EXPECT_EQ(SystemInfo::NameOf(info.npotSupport), "Full");
    EXPECT_EQ(SystemInfo::NameOf(info.graphicsDeviceType), "Null");
    EXPECT_EQ(SystemInfo::NameOf(BatteryStatus::NotCharging), "NotCharging");
    EXPECT_EQ(SystemInfo::NameOf(static_cast<DeviceType>(42)), "");
}

TEST(SystemInfoTest, AnOverrideAnswersWholeUntilClearedOrTheNextWorld) {
    // Built before any world exists, because it is plain data; it takes effect only through
    // SetOverride. Its values are chosen to be recognisable in the answer.
    DeviceInfo phone;
    phone.deviceModel = "Test Phone";
    phone.deviceType = DeviceType::Handheld;
    phone.processorCount = 6;
    phone.systemMemorySize = 2500;
    phone.graphicsMemorySize = 768;
    phone.batteryLevel = 0.5f;
    phone.batteryStatus = BatteryStatus::Discharging;
    {
        World world;
        // Taken before the override, since the real count depends on the machine and is needed
        // again once the override is cleared.
        const int hostProcessors = SystemInfo::Current().processorCount;
        SystemInfo::SetOverride(phone);
        const DeviceInfo seen = SystemInfo::Current();
        EXPECT_EQ(seen.deviceModel, "Test Phone");
        EXPECT_EQ(seen.processorCount, 6);
        EXPECT_EQ(seen.systemMemorySize, 2500);
        EXPECT_EQ(seen.graphicsMemorySize, 768);
        EXPECT_FLOAT_EQ(seen.batteryLevel, 0.5f);   // not read from the host
        EXPECT_EQ(seen.batteryStatus, BatteryStatus::Discharging);

        SystemInfo::ClearOverride();
        EXPECT_EQ(SystemInfo::Current().processorCount, hostProcessors);
        // Set again and deliberately left in place, so that the next world has something to drop.
        SystemInfo::SetOverride(phone);
    }
    World world;
    EXPECT_FALSE(SystemInfo::HasOverride());
    EXPECT_EQ(SystemInfo::Current().deviceType, DeviceType::Desktop);
}

// Gives the test below an open window. The tests above use plain TEST because they expect no
// graphics device.
class SystemInfoWindowTest : public SmallWindowTest {};

TEST_F(SystemInfoWindowTest, AnOpenWindowTellsTheGraphicsDevice) {
    World world;
    const DeviceInfo info = SystemInfo::Current();
    EXPECT_EQ(info.graphicsDeviceType, GraphicsDeviceType::OpenGLCore);
    EXPECT_NE(info.graphicsDeviceName, SystemInfo::kUnknownText);
    EXPECT_NE(info.graphicsDeviceVendor, SystemInfo::kUnknownText);
    EXPECT_EQ(info.graphicsDeviceVersion.rfind("OpenGL ", 0), 0u) << info.graphicsDeviceVersion;
    EXPECT_GE(info.graphicsShaderLevel, 33) << "the window asks for GL 3.3 at least";
    // The reported limit may be lower than the engine's own maximum, but never above it, whatever
    // the driver offers.
    EXPECT_GE(info.maxTextureSize, 1024);
    EXPECT_LE(info.maxTextureSize, Texture2D::kMaxSize);
    EXPECT_GE(info.supportedRenderTargetCount, 1);
    EXPECT_TRUE(info.supportsRenderTextures);
    EXPECT_TRUE(info.supportsShadows);
}

}  // namespace
}  // namespace kiln::test
