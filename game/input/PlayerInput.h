#pragma once

#include "game/input/CharacterInput.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

/// The player's floating drag stick and jump key. Each frame:
///  - the primary pointer (mouse button 0, standing in for the first touch)
///    going down starts a drag with the stick's centre 0.75 radius below it,
///    so a fresh touch already reads as a 0.75 forward push (_OnDragStart);
///  - while dragging, the stick is (pointer - centre) / r, r being
///    _dragRadiusAsPortionOfScreen x the smaller screen side in whole pixels,
///    clamped to length 1; with _pDoDragAtLimits on, the centre trails a
///    pointer further than 2r at exactly 2r; a released pointer ends the
///    drag (stick zero, _OnDragEnd), also in the frame it went down;
///  - Space going down jumps.
/// Disabling clears the stick, jump and drag without raising _OnDragEnd.
class PlayerInput final : public CharacterInput {
    KILN_COMPONENT(PlayerInput, CharacterInput);

public:
    static constexpr float NORM_DRAG_DIST_BEYOND_LIMIT_BEFORE_START_DRAGGING_DPAD = 1.0f;

    /// The live player input (the latest created), or null.
    static PlayerInput* _pInstance();
    /// Class-wide, false at start; application state that lives across
    /// scenes and test worlds (only the debug menu flips it).
    static bool _pDoDragAtLimits();
    static void _pDoDragAtLimits(bool value);

    kiln::Event<> _OnDragStart;
    kiln::Event<> _OnDragEnd;

    float _pDragRadiusAsPortionOfScreen() const { return _dragRadiusAsPortionOfScreen; }
    bool _pIsDragging() const { return _isDragging; }
    /// The stick's centre, screen pixels (y = 0 at the bottom).
    kiln::Vector3 _pScreenSpaceDragStartPos() const { return _dragStartPos; }
    void _pScreenSpaceDragStartPos(kiln::Vector3 position) { _dragStartPos = position; }
    /// The pointer's position, screen pixels.
    kiln::Vector2 _pScreenSpaceDragPos() const;

    static void Reflect(kiln::TypeBuilder<PlayerInput>& type);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnDisable() override;

private:
    float _dragRadiusAsPortionOfScreen = 0.1f;
    bool _isDragging = false;
    kiln::Vector3 _dragStartPos;
};
