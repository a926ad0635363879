#pragma once

#include <string>
#include <string_view>

namespace kiln {

/// What kind of machine the game runs on.
enum class DeviceType : int { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
enum class OperatingSystemFamily : int { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };
/// How far textures whose sides are not powers of two are supported.
enum class NPOTSupport : int { None = 0, Restricted = 1, Full = 2 };
/// The drawing interface in use; Null when nothing draws (headless).
enum class GraphicsDeviceType : int { Null = 0, OpenGLCore = 1, OpenGLES3 = 2, Vulkan = 3 };
enum class BatteryStatus : int { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };

/// Every device fact the engine reports. Texts the host does not tell read
/// SystemInfo::kUnknownText ("n/a"); numbers it does not tell read
/// SystemInfo::kUnknownNumber (-1). Sizes in megabytes (1024 x 1024 bytes),
/// frequencies in MHz.
struct DeviceInfo {
    std::string deviceModel;
    std::string deviceName;
    DeviceType deviceType = DeviceType::Unknown;
    /// 32 lower-case hex digits, the same on every run of this machine.
    std::string deviceUniqueIdentifier;
    std::string operatingSystem;
    OperatingSystemFamily operatingSystemFamily = OperatingSystemFamily::Other;

    std::string processorType;
    int processorCount = 1;           // at least 1
    int processorFrequency = -1;      // MHz
    int systemMemorySize = -1;        // MB

    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    std::string graphicsDeviceVersion;
    int graphicsDeviceID = -1;        // PCI device id
    int graphicsDeviceVendorID = -1;  // PCI vendor id
    GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;
    int graphicsMemorySize = -1;      // MB
    bool graphicsMultiThreaded = false;
    /// The drawing context's version as major x 10 + minor (GL 4.5: 45).
    int graphicsShaderLevel = -1;
    int maxTextureSize = -1;          // pixels per side
    NPOTSupport npotSupport = NPOTSupport::None;
    int supportedRenderTargetCount = -1;

    bool supports3DTextures = false;
    bool supportsAccelerometer = false;
    bool supportsComputeShaders = false;
    bool supportsGyroscope = false;
    bool supportsImageEffects = false;
    bool supportsLocationService = false;
    bool supportsRenderTextures = false;
    bool supportsRenderToCubemap = false;
    bool supportsShadows = false;
    bool supportsSparseTextures = false;
    bool supportsVibration = false;

    float batteryLevel = -1.0f;       // 0..1 (both ends included)
    BatteryStatus batteryStatus = BatteryStatus::Unknown;
};

/// The device the game runs on, read from the host (or the test's record).
///
/// On Linux the facts come from:
///   - model: /sys/devices/virtual/dmi/id/product_name; name: the host name;
///     type Desktop; family Linux; operating system: "Linux <kernel release>",
///     then PRETTY_NAME of /etc/os-release and the machine ("x86_64") when
///     known;
///   - identifier: a hash of /etc/machine-id (never the raw id), or of the
///     host name when that file cannot be read;
///   - processor: "model name" of /proc/cpuinfo (else the machine name), the
///     online processor count, the highest frequency of processor 0
///     (cpufreq, else "cpu MHz"); memory: MemTotal of /proc/meminfo;
///   - graphics ids: the PCI vendor and device of /sys/class/drm/card0;
///   - battery: /sys/class/power_supply/BAT0 (capacity and status).
/// Only while a window is open (a GL context exists) are the graphics texts,
/// type, shader level, texture size, render targets, the supports-* flags of
/// the drawing side and, where the driver reports it, the graphics memory
/// known; headless they read unknown, false and GraphicsDeviceType::Null,
/// except maxTextureSize, which is the engine's own Texture2D limit, and
/// npotSupport, Full, since nothing restricts CPU-side textures. Sensors
/// (accelerometer, gyroscope, location, vibration) are false on the desktop.
/// Everything but the battery is read once per run (graphics once per
/// window); the battery is read at every Current().
///
/// Tests: SetOverride replaces the whole record until ClearOverride or the
/// next test world (the engine's static reset clears it), so a test that
/// depends on the device sets one. Main thread only; allowed in any hook.
namespace SystemInfo {

inline constexpr const char* kUnknownText = "n/a";
inline constexpr int kUnknownNumber = -1;

/// The facts now: the override when one is set, else the host's. A copy.
DeviceInfo Current();

/// Test-only: answer `info` from Current() until cleared.
void SetOverride(const DeviceInfo& info);
void ClearOverride();
bool HasOverride();

/// The registered names of the values ("Desktop", "Full", "OpenGLCore"),
/// as device pages print them; "" for a value without a name.
std::string NameOf(DeviceType value);
std::string NameOf(OperatingSystemFamily value);
std::string NameOf(NPOTSupport value);
std::string NameOf(GraphicsDeviceType value);
std::string NameOf(BatteryStatus value);

}  // namespace SystemInfo

}  // namespace kiln
