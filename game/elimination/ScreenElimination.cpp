/*
 * Shows how many entrants still stand against how many go through. Showing the screen sets the
 * count to the survivors plus those eliminated in this stage, and each ReduceNumEntrants call
 * takes one off, so the screen has to be shown before the first reduction. The second number is
 * read from the tournament whenever the label is written.
 */
#include "game/elimination/ScreenElimination.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"
#include "engine/runtime/StaticRef.h"
#include "engine/ui/Text.h"

#include "game/tournament/TournamentManager.h"
#include "game/ui/UiAnimation.h"

#include <string>

namespace {

kiln::StaticRef<ScreenElimination>& Instance() {
    static kiln::StaticRef<ScreenElimination> instance;
    return instance;
}

void Replay(const kiln::Ref<kiln::Animation>& animation) { UiAnimation::Replay(animation.Get()); }

int Remaining() {
    // Without an active tournament this gives 0, and the screen opens as "0/0".
    return TournamentManager::_pIsTournamentActive() ? static_cast<int>(TournamentManager::_pEntrantsRemaining().size()) : 0;
}

}  // namespace

void ScreenElimination::Reflect(kiln::TypeBuilder<ScreenElimination>& type) {
    type.Field("_txtEntrants", &ScreenElimination::_txtEntrants)
        .Field("_animScreenIntro", &ScreenElimination::_animScreenIntro)
        .Field("_animPulseEntrants", &ScreenElimination::_animPulseEntrants);
}

ScreenElimination* ScreenElimination::_pInstance() { return Instance().Get(); }

void ScreenElimination::Awake() {
    ScreenBaseProject::Awake();
    Instance() = kiln::Ref<ScreenElimination>(this);
}

void ScreenElimination::OnRegisterScreen() {
    ScreenBaseProject::OnRegisterScreen();
    // Set here as well as in Awake, so whichever runs later leaves this screen as the instance.
    Instance() = kiln::Ref<ScreenElimination>(this);
}

void ScreenElimination::_pNumEntrants(int value) {
    _numEntrants = value;
    if (kiln::Text* label = _txtEntrants.Get()) label->SetText(std::to_string(value) + "/" + std::to_string(Remaining()));
}

void ScreenElimination::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    const int eliminated = TournamentManager::_pIsTournamentActive()
                               ? static_cast<int>(TournamentManager::_pEntrantsEliminatedInCurrentStage().size())
                               : 0;
    // With 12 remaining and 4 eliminated the label starts at "16/12" and reaches "12/12" after
    // four launches.
    _pNumEntrants(Remaining() + eliminated);
    Replay(_animScreenIntro);
}

void ScreenElimination::ReduceNumEntrants() {
    _pNumEntrants(_numEntrants - 1);
    Replay(_animPulseEntrants);
}
