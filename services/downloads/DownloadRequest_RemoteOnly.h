#pragma once

#include "services/downloads/DownloadRequest.h"

/// A DownloadRequest preset: doRemoteDownload true, doLocalDownload false,
/// doLocalHeaderInfo false, doCacheDownload false, doCacheHeaderInfo false (expiry tests stay on).
class DownloadRequest_RemoteOnly final : public DownloadRequest {
public:
    DownloadRequest_RemoteOnly() {
        doRemoteDownload = true;
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        doCacheDownload = false;
        doCacheHeaderInfo = false;
    }
};
