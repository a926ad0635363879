// Data assets: the file reader and the field codec of every registered type.
#include "fuzz/FuzzSupport.h"

#include "engine/resources/ScriptableObject.h"
#include "engine/resources/detail/DataAssetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    (void)kiln::detail::ReadDataAssetText(fuzz::Text(data, size), "Resources/Fuzz.asset.json");
    return 0;
}
