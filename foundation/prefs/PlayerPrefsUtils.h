#pragma once

#include "foundation/prefs/DateTime.h"

#include <cstdint>
#include <string>

namespace PelkoEngine {

/// Typed values the preference store (kiln::PlayerPrefs) cannot hold directly.
/// Numbers and dates are stored as text in one fixed form, whatever the
/// host's locale (see foundation/prefs/detail/InvariantText.h), so they read
/// back the same on every device. Stored text that is missing, empty or
/// unreadable gives the default; nothing here fails or logs. Main thread only.
///
/// | value     | stored as                                              |
/// |-----------|--------------------------------------------------------|
/// | bool      | integer 1 or 0; any non-zero integer reads as true     |
/// | int64     | text, decimal digits                                   |
/// | double    | text, shortest form that reads back exactly            |
/// | date-time | text "yyyy-MM-dd HH:mm:ss" (whole seconds)             |
/// | date      | text "yyyy-MM-dd"; reads back as midnight              |
class PlayerPrefsUtils final {
public:
    PlayerPrefsUtils() = delete;

    static bool GetBool(const std::string& saveKey, bool defaultValue);
    static void SetBool(const std::string& saveKey, bool value);

    static std::int64_t GetLong(const std::string& saveKey, std::int64_t defaultValue);
    static void SetLong(const std::string& saveKey, std::int64_t value);

    static double GetDouble(const std::string& saveKey, double defaultValue);
    static void SetDouble(const std::string& saveKey, double value);

    static DateTime GetDateTime(const std::string& key, DateTime defaultValue);
    /// The fraction of a second is dropped; values outside years 1..9999 are
    /// clamped to that range.
    static void SetDateTime(const std::string& key, DateTime value);
    /// Stores the date only (the time of day is dropped).
    static void SetDate(const std::string& key, DateTime value);
};

}  // namespace PelkoEngine
