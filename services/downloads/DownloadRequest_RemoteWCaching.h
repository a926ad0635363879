#pragma once

#include "services/downloads/DownloadRequest.h"

/// A DownloadRequest preset: doRemoteDownload true, doLocalDownload false,
/// doLocalHeaderInfo false, doCacheDownload true, doCacheHeaderInfo true (expiry tests stay on).
class DownloadRequest_RemoteWCaching final : public DownloadRequest {
public:
    DownloadRequest_RemoteWCaching() {
        doRemoteDownload = true;
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        doCacheDownload = true;
        doCacheHeaderInfo = true;
    }
};
