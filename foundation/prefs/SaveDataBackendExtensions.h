#pragma once

#include "foundation/prefs/DateTime.h"

#include <string>

namespace PelkoEngine {

class ISaveDataBackend;

/// Dates and times on any ISaveDataBackend, stored as text in the same fixed
/// form as PlayerPrefsUtils ("yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" for a
/// date), never in the host's locale.
class SaveDataBackendExtensions final {
public:
    SaveDataBackendExtensions() = delete;

    /// Missing, empty or unreadable text: `defaultValue`.
    static DateTime GetDateTime(const ISaveDataBackend& backend, const std::string& key, DateTime defaultValue);
    static void SetDateTime(ISaveDataBackend& backend, const std::string& key, DateTime value);
    static void SetDate(ISaveDataBackend& backend, const std::string& key, DateTime value);
};

}  // namespace PelkoEngine
