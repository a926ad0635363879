#pragma once

#include "devtools/pages/PelkoDebugMenu_TwoInfoColumns.h"

#include <string>

/// The main page "MAIN DEBUG MENU": an empty information area; its buttons
/// (the profiler switch, then one per root page) are rebuilt by the
/// manager's OnShow. Not a root page. Main thread only.
class PelkoDebugMenu_MainMenu final : public PelkoDebugMenu_TwoInfoColumns {
public:
    explicit PelkoDebugMenu_MainMenu(std::string menuName);

    /// Adds the profiler switch: "PROFILER [X]" while the main profiler is
    /// enabled, "PROFILER [ ]" while not (reading it creates the profiler).
    void AddProfilerButton();
};
