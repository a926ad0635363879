/*
 * Steps an index through TEXT_NODES, with -1 meaning idle. StartCounting plays the first step
 * directly; Update then runs the timer down, plays each following step through TriggerStage, and
 * returns to idle after the last.
 */
#include "game/hud/CountDown.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Time.h"

#include "foundation/defines/GlobalDefines.h"
#include "game/hud/ThreeLayerText.h"
#include "game/race/GameController.h"
#include "presentation/sound/SoundFacade.h"
#include "services/localisation/LocalisationFacade.h"

void CountDown::Awake() {
    _txt2Stroke = gameObject().GetComponentInChildren<ThreeLayerText>(true);
    _anims = gameObject().GetComponent<kiln::Animator>();
}

void CountDown::StartCounting() {
    // Calling this during a count starts it over from "3".
    _stageIndex = 0;
    TriggerStage();
}

std::string CountDown::StageText(int stageIndex) {
    const bool isLast = stageIndex == static_cast<int>(TEXT_NODES.size()) - 1;
    // Only the last step is localised. A missing or empty translation falls back to the built-in
    // "GO!".
    if (!isLast) return TEXT_NODES[static_cast<std::size_t>(stageIndex)];
    const std::optional<std::string> go = LocalisationFacade::Instance().GetString(LOC_KEY_GO);
    return go && !go->empty() ? *go : TEXT_NODES.back();
}

void CountDown::TriggerStage() {
    // TriggerStage is public, so a call while idle, with the index at -1, does nothing.
    if (_stageIndex < 0 || _stageIndex >= static_cast<int>(TEXT_NODES.size())) return;
    const bool isLast = _stageIndex == static_cast<int>(TEXT_NODES.size()) - 1;
    _timerStage = TIME_PER_STAGE;
    if (ThreeLayerText* text = _txt2Stroke.Get()) text->SetText(StageText(_stageIndex));
    if (SoundFacade* sound = SoundFacade::_pInstance())
        sound->PlayOneShotSFX(isLast ? "GUI_COUNTDOWN_BEEP_HIGH" : "GUI_COUNTDOWN_BEEP_LOW", 0.0f, {}, "",
                              "SoundSpawnBehaviourBase");
    // The race starts as "GO!" appears, so the count stays active for one more step while the race
    // is already running.
    if (isLast)
        if (GameController* controller = GameController::_pInstance()) controller->StartRace();
    if (kiln::Animator* anims = _anims.Get())
        anims->SetTrigger(isLast ? GameDefines::GlobalDefines::ANIMTRIG_GO : GameDefines::GlobalDefines::ANIMTRIG_PULSE);
}

void CountDown::Update() {
    if (!_pActive()) return;
    _timerStage -= kiln::Time::deltaTime();
    if (_timerStage > 0.0f) return;
    ++_stageIndex;
    if (_stageIndex < static_cast<int>(TEXT_NODES.size())) {
        TriggerStage();
        return;
    }
    // The index has just reached 4, one past "GO!". Going back to -1 makes Update return early
    // from the next frame on.
    _stageIndex = -1;
    if (ThreeLayerText* text = _txt2Stroke.Get()) text->SetText("");
}
