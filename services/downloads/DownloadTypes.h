#pragma once

#include <cstdint>

// The vocabulary of download requests. Values are stored as 32-bit integers.

enum class DownloadStatus : std::int32_t { NOT_DOWNLOADING = 0, DOWNLOADING = 1, FAILED = 2, SUCCEEDED = 3, ERROR = 4 };

/// Where the current transfer reads from.
enum class DownloadLocation : std::int32_t {
    REMOTE = 0,
    LOCAL_PERSISTANT = 1,  // the cached copy in the persistent data folder
    LOCAL_STREAMING = 2,   // the copy packed with the application
};

enum class EDownloadAssetType : std::int32_t { NONE = 0, TEXT = 1, TEXTURE = 2, ASSET_BUNDLE = 3 };

/// Only KILN_WEBREQUEST (the engine's HTTP client) transfers anything; the
/// other values are kept so stored numbers keep their meaning, and a request
/// never uses them.
enum class EDownloadLibrary : std::int32_t { KILN = 0, UNSUPPORTED_PLUGIN = 1, KILN_WEBREQUEST = 2 };

const char* ToString(DownloadStatus value);
const char* ToString(DownloadLocation value);
const char* ToString(EDownloadAssetType value);
const char* ToString(EDownloadLibrary value);
