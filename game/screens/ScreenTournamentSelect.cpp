/*
 * Builds the tournament list once in Awake by copying two templates in turn, and replays the
 * entrance of the entries at each show. A click travels through the entry's subscription to
 * TournamentButton_OnClicked, which checks the first stage with StageLauncher before it fades the
 * music and starts the tournament. From then on _isStarting refuses further starts until the
 * screen is shown again.
 */
#include "game/screens/ScreenTournamentSelect.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include "foundation/singletons/Facades.h"
#include "game/data/GameData.h"
#include "game/screens/StageLauncher.h"
#include "game/screens/TournamentButton.h"
#include "game/ui/ScreenText.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/sound/SoundFacade.h"
#include "game/ui/UiAnimation.h"

#include <string>

void ScreenTournamentSelect::Reflect(kiln::TypeBuilder<ScreenTournamentSelect>& type) {
    type.Field("_buttonPrototype1", &ScreenTournamentSelect::_buttonPrototype1)
        .Field("_buttonPrototype2", &ScreenTournamentSelect::_buttonPrototype2)
        .Field("_buttonsScrollRect", &ScreenTournamentSelect::_buttonsScrollRect)
        .Field("_buttonsContainer", &ScreenTournamentSelect::_buttonsContainer)
        .Field("_animShowScreen", &ScreenTournamentSelect::_animShowScreen);
}

void ScreenTournamentSelect::Awake() {
    ScreenBaseProject::Awake();
    kiln::Messages::Register(*this, "OnBackClicked", &ScreenTournamentSelect::OnBackClicked);
    ScreenText::CheckButtonsBound(*this, {"OnBackClicked"});

    // The back handler is registered before these checks, so a screen that ends up without a list
    // can still be left.
    TournamentButton* first = _buttonPrototype1.Get();
    TournamentButton* second = _buttonPrototype2.Get();
    kiln::LayoutGroup* container = _buttonsContainer.Get();
    GameData* data = GameData::_pInstance();
    if (!first || !second || !container || !data) {
        kiln::Debug::LogError("[ScreenTournamentSelect] the template lacks its entry templates or list, no tournaments listed", this);
        return;
    }
    first->gameObject().SetActive(true);
    second->gameObject().SetActive(true);
    const auto& tournaments = data->_pTournaments();
    for (std::size_t i = 0; i < tournaments.size(); ++i) {
        // Even positions copy the first template and odd ones the second: entries 0, 2 and 4 look
        // alike, as do 1 and 3.
        const TournamentButton& prototype = i % 2 == 0 ? *first : *second;
        TournamentButton* button = kiln::Instantiate(prototype, &container->transform());
        if (!button) continue;
        button->_pTournament(tournaments[i]._id);
        _subscriptions.push_back(button->_OnClicked.Subscribe([this](TournamentButton& b) { TournamentButton_OnClicked(b); }));
        // The position in the game data is used, not the count of entries made, so a failed copy
        // does not shift the background and wobble of the later ones.
        button->_pListIndex(static_cast<int>(i));
        _tournamentButtons.emplace_back(button);
    }
    first->gameObject().SetActive(false);
    second->gameObject().SetActive(false);
}

void ScreenTournamentSelect::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    _isStarting = false;
    if (kiln::ScrollRect* scroll = _buttonsScrollRect.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
    UiAnimation::Replay(_animShowScreen.Get());
    SoundFacade* sound = SoundFacade::_pInstance();
    for (std::size_t i = 0; i < _tournamentButtons.size(); ++i) {
        TournamentButton* button = _tournamentButtons[i].Get();
        if (!button) continue;
        // Entry 0 starts after 0.25 s and entry 3 after 0.55 s. The sound gets the same delay, so
        // each pop is heard as its entry appears; sound names count from 1, so entry 0 asks for
        // the name ending in 1.
        const float delay = 0.25f + 0.1f * static_cast<float>(i);
        button->AnimateIn(delay);
        if (sound) sound->PlayOneShotSFX("GUI_TOURNEY_BTN_POP_" + std::to_string(i + 1), delay, {}, "", "SoundSpawnBehaviourBase");
    }
}

void ScreenTournamentSelect::TournamentButton_OnClicked(TournamentButton& button) {
    PlayGuiSound(eGuiSounds::GUI_ACCEPT, 0.0f);
    // A second tap while the stage loads would start the tournament again.
    if (_isStarting) return;
    // Checked before _isStarting is set, so a refused stage leaves the other entries usable and
    // the music playing.
    if (!StageLauncher::CanPlayStage(button._pTournament(), 0)) return;
    _isStarting = true;
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->FadeMusicOut(1.0f);
    StageLauncher::StartTournamentAndPlay(button._pTournament());
}

void ScreenTournamentSelect::OnBackClicked() {
    PlayGuiSound(eGuiSounds::GUI_BACKWARDS, 0.0f);
    if (ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get()) facade->ShowScreen("ScreenFrontEnd", false, true);
}

// Takes the same path as the on-screen back button, sound included, and reports the press as
// handled whether or not a facade was found.
void ScreenTournamentSelect::OnDeviceBackButtonPressed(bool& isHandled) {
    isHandled = true;
    OnBackClicked();
}
