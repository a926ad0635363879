#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include <string>

namespace kiln {
class CanvasGroup;
class Image;
class Text;
class Transform;
}  // namespace kiln

class Character;

/// The small world-space panel over a racer: its name in a brightened skin
/// colour, an arrow over the player's own racer and, once the race has
/// started, where it stands: a crown for the leader, a skull outside the
/// qualifying places, "#n" otherwise. It faces the view plane every frame;
/// a bot's marker fades out between 40 and 45 units from the main camera
/// (neither while no render phase draws or records: only drawing reads them).
///
/// The character shows, hides and deactivates the marker. Before its first
/// frame the marker takes name and colour (and follows their changes), and
/// subscribes to the race controller's _OnStartRace and
/// _OnCharacterPositionsUpdated (GameController::_pInstance; none: the
/// indicators stay hidden). Subscriptions end with the marker.
///
/// Fields are template data; a missing part is skipped. Main thread only.
class OverHeadMarker final : public kiln::Behaviour {
    KILN_COMPONENT(OverHeadMarker, kiln::Behaviour);

public:
    static constexpr float COLOR_BRIGHTNESS_INCREASE = 0.25f;
    static constexpr float FADE_DISTANCE_START = 40.0f;   // world units: fully shown up to here
    static constexpr float FADE_DISTANCE_END = 45.0f;     // and gone from here on
    static constexpr float INDICATOR_FADE_IN_SECONDS = 1.0f;

    /// Name text = the character's _pName.
    void ApplyName();
    /// Name colour = the character's colour brightened by a quarter.
    void ApplyColor();
    /// Shows the position indicators and fades them in over 1 s of game time.
    void GameController_OnStartRace();
    /// Crown, skull or "#n" from the character's place in the race ranking.
    void GameController_OnCharacterPositionsUpdated();
    /// Shows the indicator for a zero-based place with `qualifyingPlaces`
    /// places that qualify; a place below 0 (not ranked) shows none.
    void ShowPosition(int zeroBasedPlace, int qualifyingPlaces);

    static void Reflect(kiln::TypeBuilder<OverHeadMarker>& type);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    kiln::Routine FadeInIndicators();
    void SubscribeToRace();

    kiln::Ref<Character> _character;
    kiln::Ref<kiln::Text> _txtName;
    kiln::Ref<kiln::Text> _txtPosition;
    kiln::Ref<kiln::Image> _imgArrow;
    kiln::Ref<kiln::Image> _imgCrown;
    kiln::Ref<kiln::Image> _imgSkull;
    kiln::Ref<kiln::CanvasGroup> _canvasGroup;
    kiln::Ref<kiln::Transform> _transPositionIndicators;
    kiln::Ref<kiln::CanvasGroup> _canvasGroupPositionIndicators;

    kiln::Subscription _nameChanged;
    kiln::Subscription _colorChanged;
    kiln::Subscription _raceStarted;
    kiln::Subscription _positionsUpdated;
    kiln::RoutineHandle _fadeIn;
};
