#pragma once

#include "services/downloads/DownloadRequest.h"

/// A DownloadRequest preset: doRemoteDownload false, doLocalDownload true,
/// doLocalHeaderInfo true, doCacheDownload false, doCacheHeaderInfo false (expiry tests stay on).
class DownloadRequest_LocalOnly final : public DownloadRequest {
public:
    DownloadRequest_LocalOnly() {
        doRemoteDownload = false;
        doLocalDownload = true;
        doLocalHeaderInfo = true;
        doCacheDownload = false;
        doCacheHeaderInfo = false;
    }
};
