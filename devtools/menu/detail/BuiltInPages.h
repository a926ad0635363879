#pragma once

#include "devtools/menu/PelkoDebugMenu.h"

#include <memory>

namespace devtools::detail {

/// The main page of the debug menu ("MAIN DEBUG MENU"; not a root page).
std::shared_ptr<PelkoDebugMenu> MakeMainMenu();
/// The main page's own buttons, after its "..." and before the root pages.
void AddMainMenuButtons(PelkoDebugMenu& mainMenu);
/// Registers the built-in root pages, in their order, after any registered
/// before.
void RegisterBuiltInRootPages();

}  // namespace devtools::detail
