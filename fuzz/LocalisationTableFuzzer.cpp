// Localisation tables, as the facade reads its resource.
#include "fuzz/FuzzSupport.h"

#include "services/localisation/LocalisationFacade.h"

// Loads a table from the input, switches to each language it lists, and resets the facade at the
// end so the next input does not meet this table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    LocalisationFacade& facade = LocalisationFacade::LoadFromText(fuzz::Text(data, size), "Resources/localisation.json");
    if (auto languages = facade.availableLanguages())
        for (const std::string& code : *languages) facade.language(code);
    LocalisationFacade::Reset();
    return 0;
}
