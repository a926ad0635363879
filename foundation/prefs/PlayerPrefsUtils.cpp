/*
 * Maps bools, 64-bit integers, doubles and dates onto the integer and string slots of the
 * preference store. Setters turn the value into text through the InvariantText helpers, and
 * getters parse that text back, falling back to the caller's default when parsing yields nothing.
 * Bools bypass the text and use an integer.
 */
#include "foundation/prefs/PlayerPrefsUtils.h"

#include "engine/prefs/PlayerPrefs.h"

#include "foundation/prefs/detail/InvariantText.h"

namespace PelkoEngine {

using kiln::PlayerPrefs;

bool PlayerPrefsUtils::GetBool(const std::string& saveKey, bool defaultValue) {
    // The default travels as 1 or 0 too, so the same non-zero test serves stored and missing keys.
    return PlayerPrefs::GetInt(saveKey, defaultValue ? 1 : 0) != 0;
}

void PlayerPrefsUtils::SetBool(const std::string& saveKey, bool value) { PlayerPrefs::SetInt(saveKey, value ? 1 : 0); }

std::int64_t PlayerPrefsUtils::GetLong(const std::string& saveKey, std::int64_t defaultValue) {
    if (!PlayerPrefs::HasKey(saveKey)) return defaultValue;
    // The whole text must be a number in range: "12x" or an overflowing value gives the default.
    return detail::ParseInt64(PlayerPrefs::GetString(saveKey)).value_or(defaultValue);
}

void PlayerPrefsUtils::SetLong(const std::string& saveKey, std::int64_t value) {
    PlayerPrefs::SetString(saveKey, detail::FormatInt64(value));
}

double PlayerPrefsUtils::GetDouble(const std::string& saveKey, double defaultValue) {
    if (!PlayerPrefs::HasKey(saveKey)) return defaultValue;
    return detail::ParseDouble(PlayerPrefs::GetString(saveKey)).value_or(defaultValue);
}

void PlayerPrefsUtils::SetDouble(const std::string& saveKey, double value) {
    PlayerPrefs::SetString(saveKey, detail::FormatDouble(value));
}

DateTime PlayerPrefsUtils::GetDateTime(const std::string& key, DateTime defaultValue) {
    const std::string text = PlayerPrefs::GetString(key);
    if (text.empty()) return defaultValue;
    // Text of the right shape but with an impossible date, such as "2023-02-30", also gives the
    // default.
    return detail::ParseDateTime(text).value_or(defaultValue);
}

void PlayerPrefsUtils::SetDateTime(const std::string& key, DateTime value) {
    PlayerPrefs::SetString(key, detail::FormatDateTime(value));
}

void PlayerPrefsUtils::SetDate(const std::string& key, DateTime value) {
    PlayerPrefs::SetString(key, detail::FormatDate(value));
}

}  // namespace PelkoEngine
