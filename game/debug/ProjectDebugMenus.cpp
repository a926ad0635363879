/*
 * Start builds a shared menu page with one button and hands it to the debug menu manager.
 */
#include "game/debug/ProjectDebugMenus.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "devtools/menu/PelkoDebugMenuButton.h"
#include "devtools/menu/PelkoDebugMenuManager.h"
#include "game/input/PlayerInput.h"

#include <memory>
#include <string>

void ProjectDebugMenus::Reflect(kiln::TypeBuilder<ProjectDebugMenus>& type) { (void)type; }

void ProjectDebugMenus::Start() {
    auto menu = std::make_shared<PelkoDebugMenu>(MENU_NAME);
    // One callback builds the label from the option's current value and the other writes back its
    // opposite. Neither captures this component, so both work without it.
    menu->AddButton(std::make_shared<PelkoDebugMenuButton>(
        *menu,
        [] { return std::string("Drag D-Pad:\n") + (PlayerInput::_pDoDragAtLimits() ? "True" : "False"); },
        [] { PlayerInput::_pDoDragAtLimits(!PlayerInput::_pDoDragAtLimits()); }));
    PelkoDebugMenuManager::RegisterRootDebugMenu(menu);
}
