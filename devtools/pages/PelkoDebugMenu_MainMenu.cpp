/*
 * Gives the main page two empty text columns and a switch for the main profiler.
 */
#include "devtools/pages/PelkoDebugMenu_MainMenu.h"

#include "devtools/profiler/MainProfiler.h"

#include <memory>
#include <utility>

PelkoDebugMenu_MainMenu::PelkoDebugMenu_MainMenu(std::string menuName) : PelkoDebugMenu_TwoInfoColumns(std::move(menuName)) {
    AddInfoTextFunction([] { return std::string(); }, [] { return std::string(); }, false);
}

void PelkoDebugMenu_MainMenu::AddProfilerButton() {
    // Caption and press each look the profiler up afresh, so neither keeps a stale pointer.
    // Without a profiler the caption reads "PROFILER [ ]" and a press does nothing.
    AddButton(std::make_shared<PelkoDebugMenuButton>(
        *this,
        [] {
            PelkoEngine::MainProfiler* profiler = PelkoEngine::MainProfiler::_pInstance();
            return std::string(profiler && profiler->_pIsEnabled() ? "PROFILER [X]" : "PROFILER [ ]");
        },
        [] {
            if (PelkoEngine::MainProfiler* profiler = PelkoEngine::MainProfiler::_pInstance())
                profiler->_pIsEnabled(!profiler->_pIsEnabled());
        }));
}
