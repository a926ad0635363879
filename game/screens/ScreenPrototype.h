#pragma once

#include "game/screens/ScreenBaseProject.h"

/// A timed placeholder start screen. The show resets `_showTimer`; each frame
/// the timer grows by scaled frame time, and once it is above
/// TIME_TO_SHOW_MAX seconds, or above TIME_TO_SHOW_MIN while the screen is
/// touched or any key is held, the screen facade (when one exists) is asked
/// for "ScreenDevFrontEnd", clearing the history and adding this screen to
/// it. The test is made in every frame the screen runs, so the request
/// repeats until another screen replaces this one. Main thread only.
class ScreenPrototype final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenPrototype, ScreenBaseProject);

public:
    static constexpr float TIME_TO_SHOW_MAX = 4.0f;  // seconds
    static constexpr float TIME_TO_SHOW_MIN = 1.0f;  // seconds
    static constexpr const char* NEXT_SCREEN_NAME = "ScreenDevFrontEnd";

    float _pShowTimer() const { return _showTimer; }

protected:
    void OnShowScreen() override;
    void Update() override;

private:
    float _showTimer = 0.0f;
};
