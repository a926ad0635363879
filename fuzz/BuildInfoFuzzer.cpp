// The build information text (Resources/BuildInfo.txt) and its queries.
#include "fuzz/FuzzSupport.h"

#include "services/build/BraskBuildInfo.h"

// Replaces the build information with the input on each run, then calls the queries on it; their
// results are dropped, since surviving odd text is the test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    BraskBuildInfo::Initialize(fuzz::Text(data, size));
    (void)BraskBuildInfo::GetVar("BUILD_DATE", "");
    (void)BraskBuildInfo::GetDefine("DEBUG", "");
    (void)BraskBuildInfo::_pBuildDate();
    (void)BraskBuildInfo::_pBambooVersion();
    (void)BraskBuildInfo::GetData();
    return 0;
}
