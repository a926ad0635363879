// The download cache's header information files and the values read from them.
#include "fuzz/FuzzSupport.h"

#include "services/downloads/DownloadCacheInfo.h"

#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    const std::string_view text = fuzz::Text(data, size);
    std::map<std::string, std::string> headers;
    DownloadCacheInfo::ParseHeaders(text, headers);
    // What was read must survive a write and a second read unchanged.
    std::map<std::string, std::string> again;
    DownloadCacheInfo::ParseHeaders(DownloadCacheInfo::SerializeHeaders(headers), again);
    if (again != headers) std::abort();
    for (const auto& [name, value] : headers) {
        (void)DownloadCacheInfo::ParseCacheControlSeconds(value);
        if (auto date = DownloadCacheInfo::ParseHttpDate(value)) (void)DownloadCacheInfo::FormatHttpDate(*date);
    }
    (void)DownloadCacheInfo::StripHeaderLayout(text);
    (void)DownloadCacheInfo::GenerateFileNameFromURL(text);
    (void)DownloadCacheInfo::UrlExtension(text);
    (void)DownloadCacheInfo::RedactUrl(text);
    return 0;
}
