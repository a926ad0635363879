#pragma once

#include "devtools/menu/PelkoDebugMenu.h"

#include <string>

/// "BUILD INFO": fifteen lines of build settings from BraskBuildInfo (each
/// with its default when the build left it out). Main thread only.
class PelkoDebugMenu_BuildInfo final : public PelkoDebugMenu {
public:
    explicit PelkoDebugMenu_BuildInfo(std::string menuName);

    static std::string GetDebugText();
};
