#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/runtime/Routine.h"

namespace kiln {
class CanvasGroup;
class RectTransform;
}  // namespace kiln

/// The player's floating drag stick on the in-race screen: a round pad shown
/// where a drag starts, a knob showing the current stick, and, from the race
/// start until the first touch, a tutorial hand over the pad with the knob
/// pushed forward and back once a second. Sits on the pad's own object, so
/// hiding the pad also pauses its per-frame step; drag starts show it again.
///
///  - OnShowScreen (the in-race screen's show): hides the pad, takes the
///    rectangle of the nearest screen above it, sizes the pad to twice the
///    player input's drag radius (of the smaller side of that rectangle),
///    hides the hand and subscribes to the player input's drag start and end
///    and to the race controller's race start (the tutorial);
///  - OnExitScreen: those subscriptions end and the tutorial stops;
///  - while the player drags, each frame the pad follows the drag's centre
///    and the knob the stick.
/// A drag cut short by the input being disabled raises no drag end, so the
/// pad stays up until the next touch. Times are game time. Main thread only.
///
/// Editor-set fields: `_knob` (a child of the pad), `_hand` (the tutorial
/// hand's group).
class DPad final : public kiln::Behaviour {
    KILN_COMPONENT(DPad, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[DPad] ";

    static void Reflect(kiln::TypeBuilder<DPad>& type);

    void OnShowScreen();
    void OnExitScreen();

    /// A screen point (pixels, y = 0 at the bottom) in the screen rectangle's
    /// local space; points off the screen clamp to its edges.
    kiln::Vector2 DeviceSpace2UISpace(kiln::Vector2 deviceScreenPoint) const;
    /// Puts the knob where a stick of `normPos` (each axis -1..1, clamped)
    /// falls in the pad's rectangle: (0, 0) the middle, (1, 1) the top right.
    void SetDPadKnobPosition(kiln::Vector2 normPos);

    void ShowTutorial();
    void StopTutorial();
    bool _pIsTutorialRunning() const { return _tutorial.IsRunning(); }

    void PlayerInput_OnDragStart();
    void PlayerInput_OnDragEnd();

protected:
    void Update() override;

private:
    kiln::Routine Tutorial();
    void PlacePadAtDragStart();
    kiln::RectTransform* Pad() const;

    kiln::Ref<kiln::RectTransform> _knob;
    kiln::Ref<kiln::CanvasGroup> _hand;
    kiln::Ref<kiln::RectTransform> _screenRect;
    kiln::Ref<kiln::RectTransform> _rectTransform;
    kiln::RoutineHandle _tutorial;
    kiln::Subscription _onDragStart;
    kiln::Subscription _onDragEnd;
    kiln::Subscription _onStartRace;
};
