#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine {

/// Asks Android, through the engine's Java bridge (kiln::AndroidJavaClass),
/// about runtime permissions and notifications, and derives a hashed device
/// identifier. On the desktop the bridge answers with the engine's stand-ins
/// (kiln::AndroidDesktop).
///
/// Calls reach the engine player's current activity
/// (kiln::AndroidDesktop::kPlayerClass, "currentActivity") and the support
/// library's ContextCompat, ActivityCompat and NotificationManagerCompat.
/// A bridge failure is handed to the caller as an empty answer (nullopt or
/// false) after the error "[AndroidUtils] <Method>: <Java error>". Main thread
/// only.
class AndroidUtils final {
public:
    static constexpr const char* LOG_TAG = "[AndroidUtils] ";
    /// Where the Wi-Fi hardware address is read when no id is found.
    static constexpr const char* WLAN_ADDRESS_FILE = "/sys/class/net/wlan0/address";

    AndroidUtils() = delete;

    /// Whether the permission check on the current activity reports granted (0).
    static std::optional<bool> IsPermissionGranted(std::string_view perm);
    /// Logs "[AndroidUtils] Calling requestPermissions with <n> perms (<first>,
    /// ...), and request ID <id>" and asks the activity for all of them. The
    /// answer arrives later through the activity's permission callback (the
    /// services' Android bridge handles it). False when the bridge failed.
    static bool RequestPermissions(const std::vector<std::string>& perms, int requestId);
    /// Whether the activity's notification manager reports notifications on.
    static std::optional<bool> AreNotificationsEnabled();

    /// GetMd5Hash of the first identifier found:
    /// 1. the telephony service's device id (null counts as empty);
    /// 2. the secure settings' Android id instead when `oldBehaviour` is set
    ///    and the device id came back empty, or when it is not set and asking
    ///    for the device id failed (an error in the other two cases leaves the
    ///    id as it is);
    /// 3. when still empty, the first line of WLAN_ADDRESS_FILE without its
    ///    ':'s, or 32 zeros when it cannot be read.
    /// nullopt (after the error) when the bridge fails outside step 1.
    static std::optional<std::string> GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour);

    /// The empty text for empty input; otherwise the MD5 digest of the text's
    /// bytes (UTF-8) as 32 lower-case hexadecimal digits.
    static std::string GetMd5Hash(std::string_view input);

    /// Reads the Wi-Fi address from `path` instead (tests); an empty path goes
    /// back to WLAN_ADDRESS_FILE. Test worlds reset it.
    static void SetWlanAddressFile(std::filesystem::path path);
};

}  // namespace PelkoEngine
