/*
 * Joins the manager to the concrete built-in pages, whose headers the manager's source does not
 * include. The manager makes the main page and registers the root pages once on initialisation,
 * but asks for the main page's own buttons at each opening, after clearing the old ones.
 */
#include "devtools/menu/detail/BuiltInPages.h"

#include "devtools/menu/PelkoDebugMenuManager.h"
#include "devtools/pages/DebugMenuBuiltInPages.h"
#include "devtools/pages/PelkoDebugMenu_BuildInfo.h"
#include "devtools/pages/PelkoDebugMenu_MainMenu.h"
#include "devtools/pages/PelkoDebugMenu_SceneHierarchy.h"
#include "devtools/pages/PelkoDebugMenu_SystemInfo.h"

namespace devtools::detail {

std::shared_ptr<PelkoDebugMenu> MakeMainMenu() { return std::make_shared<PelkoDebugMenu_MainMenu>("MAIN DEBUG MENU"); }

void AddMainMenuButtons(PelkoDebugMenu& mainMenu) {
    // A page of another type is left unchanged.
    if (auto* main = dynamic_cast<PelkoDebugMenu_MainMenu*>(&mainMenu)) main->AddProfilerButton();
}

void RegisterBuiltInRootPages() {
    PelkoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<PelkoDebugMenu_SystemInfo>("SYSTEM INFO"));
    PelkoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<PelkoDebugMenu_BuildInfo>("BUILD INFO"));
    PelkoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<PelkoDebugMenu_SceneHierarchy>("SCENE HIERARCHY"));
    PelkoDebugMenuManager::RegisterRootDebugMenu(DebugMenuBuiltInPages::MakeSceneLoaderMenu());
    // This one registers its page itself, so nothing is passed on here.
    DebugMenuBuiltInPages::AddAssetLoggerMenu();
}

}  // namespace devtools::detail
