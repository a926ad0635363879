#pragma once

#include "devtools/menu/PelkoDebugMenu.h"

#include <memory>

/// The plain built-in root pages of the debug menu, which are ordinary
/// PelkoDebugMenu pages filled with buttons. The manager's initialisation
/// builds and registers them. Main thread only.
namespace DebugMenuBuiltInPages {

/// "SCENE LOADER": one button per scene of the build list, in build order,
/// captioned with the scene's file name without folder and extension; a
/// press loads that scene by build index, replacing the open scenes.
std::shared_ptr<PelkoDebugMenu> MakeSceneLoaderMenu();

/// Builds "ASSET REPORT" over AssetLogger and registers it as a root page:
/// "Show asset report", "Save asset report to file" (the page says where the
/// file went, or that writing failed), "Unload unused assets", then for
/// snapshot slots 1 to 3 "Save snapshot i" (with the saved time stamp on a
/// second line) and "Diff with snapshot i" (an empty text for an empty slot).
void AddAssetLoggerMenu();

}  // namespace DebugMenuBuiltInPages
