/*
 * Counts the time since the last show and, once it is long enough, asks the screen facade for the
 * next screen.
 */
#include "game/screens/ScreenPrototype.h"

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"

#include "foundation/singletons/Facades.h"
#include "presentation/screens/ScreenFacade.h"

void ScreenPrototype::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    _showTimer = 0.0f;
}

void ScreenPrototype::Update() {
    ScreenBaseProject::Update();
    _showTimer += kiln::Time::deltaTime();
    const bool isPressed = kiln::Input::touchCount() > 0 || kiln::Input::anyKey();
    // A key held at 0.5 s does nothing; at 1.5 s it is enough, and at 4.5 s none is needed.
    const bool isDue = _showTimer > TIME_TO_SHOW_MAX || (_showTimer > TIME_TO_SHOW_MIN && isPressed);
    if (!isDue) return;
    if (ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get()) facade->ShowScreen(NEXT_SCREEN_NAME, true, true);
}
