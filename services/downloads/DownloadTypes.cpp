/*
 * Turns the download enums into fixed text, one overload per enum, so the argument's type picks
 * the switch. The results are string literals: they are never null, stay valid for the whole run
 * and must not be freed.
 */
#include "services/downloads/DownloadTypes.h"

const char* ToString(DownloadStatus value) {
    switch (value) {
        case DownloadStatus::NOT_DOWNLOADING: return "NOT_DOWNLOADING";
        case DownloadStatus::DOWNLOADING: return "DOWNLOADING";
        case DownloadStatus::FAILED: return "FAILED";
        case DownloadStatus::SUCCEEDED: return "SUCCEEDED";
        case DownloadStatus::ERROR: return "ERROR";
    }
    // Reached only by a value that matches no case, such as one cast from an integer. Without a
    // default label, compilers can warn when a new enumerator has no case.
    return "UNKNOWN";
}

const char* ToString(DownloadLocation value) {
    switch (value) {
        case DownloadLocation::REMOTE: return "REMOTE";
        case DownloadLocation::LOCAL_PERSISTANT: return "LOCAL_PERSISTANT";
        case DownloadLocation::LOCAL_STREAMING: return "LOCAL_STREAMING";
    }
    return "UNKNOWN";
}

const char* ToString(EDownloadAssetType value) {
    switch (value) {
        // A request starts with this type, so it gets its own text, distinct from the UNKNOWN of
        // an unlisted value.
        case EDownloadAssetType::NONE: return "NONE";
        case EDownloadAssetType::TEXT: return "TEXT";
        case EDownloadAssetType::TEXTURE: return "TEXTURE";
        case EDownloadAssetType::ASSET_BUNDLE: return "ASSET_BUNDLE";
    }
    return "UNKNOWN";
}

const char* ToString(EDownloadLibrary value) {
    switch (value) {
        case EDownloadLibrary::KILN: return "KILN";
        case EDownloadLibrary::UNSUPPORTED_PLUGIN: return "UNSUPPORTED_PLUGIN";
        case EDownloadLibrary::KILN_WEBREQUEST: return "KILN_WEBREQUEST";
    }
    return "UNKNOWN";
}
