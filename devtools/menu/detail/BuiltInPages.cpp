#include "devtools/menu/detail/BuiltInPages.h"

namespace devtools::detail {

std::shared_ptr<PelkoDebugMenu> MakeMainMenu() { return std::make_shared<PelkoDebugMenu>("MAIN DEBUG MENU"); }

void AddMainMenuButtons(PelkoDebugMenu& mainMenu) { (void)mainMenu; }

void RegisterBuiltInRootPages() {}

}  // namespace devtools::detail
