/*
 * Keeps the panel over a racer current by three routes: character events rewrite name and colour,
 * race events reveal and fill the place indicators, and LateUpdate turns the panel and fades it by
 * distance. Start applies name and colour once itself, because the events only report later
 * changes. The distance fade and the indicators' fade-in use separate canvas group fields, so
 * neither needs to know the other's alpha.
 */
#include "game/character/OverHeadMarker.h"

#include "game/character/Character.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "foundation/extensions/ProjectExtensions.h"
#include "game/tournament/TournamentManager.h"

#include "game/race/GameController.h"

#include <algorithm>
#include <string>

void OverHeadMarker::Reflect(kiln::TypeBuilder<OverHeadMarker>& type) {
    type.Field("_character", &OverHeadMarker::_character)
        .Field("_txtName", &OverHeadMarker::_txtName)
        .Field("_txtPosition", &OverHeadMarker::_txtPosition)
        .Field("_imgArrow", &OverHeadMarker::_imgArrow)
        .Field("_imgCrown", &OverHeadMarker::_imgCrown)
        .Field("_imgSkull", &OverHeadMarker::_imgSkull)
        .Field("_canvasGroup", &OverHeadMarker::_canvasGroup)
        .Field("_transPositionIndicators", &OverHeadMarker::_transPositionIndicators)
        .Field("_canvasGroupPositionIndicators", &OverHeadMarker::_canvasGroupPositionIndicators);
}

void OverHeadMarker::Start() {
    ApplyName();
    ApplyColor();
    if (Character* character = _character.Get()) {
        // The handlers capture this, so the returned subscriptions are held in members and cannot
        // outlive the marker.
        _nameChanged = character->_OnNameChanged.Subscribe([this](Character&) { ApplyName(); });
        _colorChanged = character->_OnColorChanged.Subscribe([this](Character&) { ApplyColor(); });
    }
    if (kiln::Image* arrow = _imgArrow.Get()) {
        const Character* character = _character.Get();
        arrow->SetEnabled(character && character->_pType() == eCharacterType::Player);
    }
    // Hidden before subscribing to the race, so that the race start is what reveals them.
    if (kiln::Transform* indicators = _transPositionIndicators.Get()) indicators->gameObject().SetActive(false);
    SubscribeToRace();
}

void OverHeadMarker::SubscribeToRace() {
    GameController* controller = GameController::_pInstance();
    if (!controller) return;
    _raceStarted = controller->_OnStartRace.Subscribe([this] { GameController_OnStartRace(); });
    _positionsUpdated =
        controller->_OnCharacterPositionsUpdated.Subscribe([this] { GameController_OnCharacterPositionsUpdated(); });
}

void OverHeadMarker::LateUpdate() {
    // Its turn and fade are only ever seen, and worked out anew each frame.
    if (!kiln::FrameRenderer::rendersAnything()) return;
    const kiln::Camera* camera = kiln::Camera::main();
    if (!camera) return;
    const kiln::Transform& view = camera->transform();
    // Takes the camera's forward direction, not the direction from camera to marker, so that
    // markers anywhere on screen stay parallel to the view plane.
    transform().SetRotation(kiln::Quaternion::LookRotation(view.forward()));
    const Character* character = _character.Get();
    // The player's own marker still turns with the view, but leaves here before the distance fade
    // and keeps its alpha.
    if (!character || character->_pType() == eCharacterType::Player) return;
    if (kiln::CanvasGroup* group = _canvasGroup.Get()) {
        const float distance = (transform().position() - view.position()).magnitude();
        // The far end comes first, so alpha falls as distance grows: at 42 units it is (42 - 45) /
        // (40 - 45) = 0.6.
        group->SetAlpha(kiln::Mathf::InverseLerp(FADE_DISTANCE_END, FADE_DISTANCE_START, distance));
    }
}

void OverHeadMarker::ApplyName() {
    const Character* character = _character.Get();
    if (kiln::Text* text = _txtName.Get(); text && character) text->SetText(character->_pName());
}

void OverHeadMarker::ApplyColor() {
    const Character* character = _character.Get();
    if (kiln::Text* text = _txtName.Get(); text && character)
        text->SetColor(ProjectExtensions::Brighten(character->_pColor(), COLOR_BRIGHTNESS_INCREASE));
}

void OverHeadMarker::GameController_OnStartRace() {
    kiln::Transform* indicators = _transPositionIndicators.Get();
    if (!indicators) return;
    indicators->gameObject().SetActive(true);
    // Ends a fade left from an earlier start, so two routines do not write the same alpha.
    StopRoutine(_fadeIn);
    // A hidden racer's marker (its object inactive) cannot run a routine:
    // its indicators are simply there when it shows again.
    if (!gameObject().activeInHierarchy()) {
        if (kiln::CanvasGroup* group = _canvasGroupPositionIndicators.Get()) group->SetAlpha(1.0f);
        return;
    }
    _fadeIn = StartRoutine(FadeInIndicators());
}

kiln::Routine OverHeadMarker::FadeInIndicators() {
    float t = 0.0f;
    for (;;) {
        // Fetched again after every wait, since the group may be destroyed between frames; the
        // routine then simply ends.
        kiln::CanvasGroup* group = _canvasGroupPositionIndicators.Get();
        if (!group) co_return;
        // Written before the end test, so the first pass sets 0 and the last sets exactly 1. With
        // frames of 0.25 s the values are 0, 0.25, 0.5, 0.75 and 1.
        group->SetAlpha(t);
        if (t >= 1.0f) co_return;
        co_await kiln::NextFrame{};
        t = std::min(t + kiln::Time::deltaTime() / INDICATOR_FADE_IN_SECONDS, 1.0f);
    }
}

void OverHeadMarker::GameController_OnCharacterPositionsUpdated() {
    const GameController* controller = GameController::_pInstance();
    const Character* character = _character.Get();
    if (!controller || !character) return;
    const auto& positions = controller->_pCharacterPositions();
    // Stays -1 when the character is not in the ranking, which makes ShowPosition hide crown,
    // skull and number alike.
    int place = -1;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i].Get() == character) {
            place = static_cast<int>(i);
            break;
        }
    ShowPosition(place, TournamentManager::_pNumQualifyingPlaces());
}

void OverHeadMarker::ShowPosition(int zeroBasedPlace, int qualifyingPlaces) {
    const bool ranked = zeroBasedPlace >= 0;
    const bool crown = ranked && zeroBasedPlace == 0;
    // Places count from zero, so the first one that misses out equals qualifyingPlaces. With 3
    // qualifying, place 0 gets the crown, 1 and 2 show "#2" and "#3", and 3 onwards get the skull.
    const bool skull = ranked && zeroBasedPlace >= qualifyingPlaces;
    if (kiln::Image* image = _imgCrown.Get()) image->SetEnabled(crown);
    if (kiln::Image* image = _imgSkull.Get()) image->SetEnabled(skull);
    if (kiln::Text* text = _txtPosition.Get()) {
        text->SetEnabled(ranked && !crown && !skull);
        // The text is rewritten only while it is shown; a hidden label keeps its old number until
        // the racer next needs one.
        if (ranked && !crown && !skull) text->SetText("#" + std::to_string(zeroBasedPlace + 1));
    }
}
