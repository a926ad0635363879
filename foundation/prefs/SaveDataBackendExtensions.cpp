/*
 * Carries dates through the string slot of a back-end, using the same formatter and parser as the
 * preference store, so text written by one reads back in the other. Writing does not call Save;
 * that stays with the caller.
 */
#include "foundation/prefs/SaveDataBackendExtensions.h"

#include "foundation/prefs/ISaveDataBackend.h"
#include "foundation/prefs/detail/InvariantText.h"

namespace PelkoEngine {

DateTime SaveDataBackendExtensions::GetDateTime(const ISaveDataBackend& backend, const std::string& key,
                                                DateTime defaultValue) {
    // A missing key or a value of another type comes back as the empty default and is caught by
    // the next check.
    const std::string text = backend.GetString(key, std::string());
    if (text.empty()) return defaultValue;
    return detail::ParseDateTime(text).value_or(defaultValue);
}

void SaveDataBackendExtensions::SetDateTime(ISaveDataBackend& backend, const std::string& key, DateTime value) {
    backend.SetString(key, detail::FormatDateTime(value));
}

void SaveDataBackendExtensions::SetDate(ISaveDataBackend& backend, const std::string& key, DateTime value) {
    backend.SetString(key, detail::FormatDate(value));
}

}  // namespace PelkoEngine
