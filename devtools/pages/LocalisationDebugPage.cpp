/*
 * Builds the localisation debug page and replaces it when its content is out of date. The flag
 * _sIsDebugMenuAdded on the facade ties the two entry points together: adding does nothing while
 * it is set, refreshing does nothing while it is clear.
 */
#include "devtools/pages/LocalisationDebugPage.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "devtools/menu/PelkoDebugMenuManager.h"
#include "services/localisation/LocalisationFacade.h"

#include <memory>
#include <string>

namespace {

// Used both to create the page and to unregister it by name, so the two cannot drift apart.
constexpr const char* kPageName = "LOCALISATION FACADE";

std::shared_ptr<PelkoDebugMenu> MakeLanguagesPage() {
    auto languages = std::make_shared<PelkoDebugMenu>("LANGUAGES");
    languages->AddButton("System", [] { LocalisationFacade::Instance().ForceLanguage(""); });
    if (const auto codes = LocalisationFacade::Instance().availableLanguages()) {
        // Each button keeps its own copy of the code, as the loop's reference is gone by the time
        // of a press.
        for (const std::string& code : *codes)
            languages->AddButton(code, [code] { LocalisationFacade::Instance().ForceLanguage(code); });
    }
    return languages;
}

}  // namespace

void LocalisationDebugPage::AddDebugMenu() {
    if (LocalisationFacade::_sIsDebugMenuAdded) return;
    LocalisationFacade::_sIsDebugMenuAdded = true;
    auto page = std::make_shared<PelkoDebugMenu>(kPageName);
    // The caption is a function and names what a press switches to, not the present state: while
    // nodes are shown it reads "SHOW LOCALISED TEXT".
    page->AddButton(std::make_shared<PelkoDebugMenuButton>(
        *page,
        [] { return std::string(LocalisationFacade::SHOW_LOCALISATION_NODES ? "SHOW LOCALISED TEXT" : "SHOW LOCALISATION NODES"); },
        [] { LocalisationFacade::SHOW_LOCALISATION_NODES = !LocalisationFacade::SHOW_LOCALISATION_NODES; }));
    page->AddButton(std::make_shared<PelkoDebugMenuButton>(
        *page,
        [] { return std::string(LocalisationFacade::DO_OVERRIDE_TEXT_COLOUR ? "NORMAL TEXT COLOUR" : "OVERRIDE TEXT COLOUR"); },
        [] { LocalisationFacade::DO_OVERRIDE_TEXT_COLOUR = !LocalisationFacade::DO_OVERRIDE_TEXT_COLOUR; }));
    page->AddButton(MakeLanguagesPage());
    page->AddInfoTextFunction([] { return "Lang: " + LocalisationFacade::Instance().language(); }, true);
    PelkoDebugMenuManager::RegisterRootDebugMenu(page);
}

void LocalisationDebugPage::RefreshDebugMenu() {
    if (!LocalisationFacade::_sIsDebugMenuAdded) return;
    PelkoDebugMenuManager::UnregisterRootDebugMenu(std::string(kPageName));
    // Must be cleared before AddDebugMenu, which would otherwise return at once and leave no page
    // registered.
    LocalisationFacade::_sIsDebugMenuAdded = false;
    AddDebugMenu();
}
