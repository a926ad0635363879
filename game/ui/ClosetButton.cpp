/*
 * Keeps the selected, locked and pulsing flags of a button and passes each change on to a widget
 * or a virtual hook. The setters store the flag before calling the hook, so an override can read
 * the new value through the getter.
 */
#include "game/ui/ClosetButton.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Messages.h"
#include "engine/ui/Image.h"

#include "game/ui/Pulser.h"

void ClosetButton::Reflect(kiln::TypeBuilder<ClosetButton>& type) {
    type.Field("_imgPadlock", &ClosetButton::_imgPadlock).Field("_pulser", &ClosetButton::_pulser);
}

void ClosetButton::Awake() {
    kiln::Messages::Register(*this, "OnClicked", &ClosetButton::OnClicked);
    // Brings the pulser in line with the initial _isPulsing of false, however the template left
    // it.
    if (Pulser* pulser = _pulser.Get()) pulser->SetEnabled(false);
}

void ClosetButton::_pIsSelected(bool selected) {
    _isSelected = selected;
    OnIsSelectedChanged();
}

void ClosetButton::_pIsLocked(bool locked) {
    _isLocked = locked;
    if (kiln::Image* padlock = _imgPadlock.Get()) padlock->SetEnabled(locked);
    OnIsLockedChanged();
}

void ClosetButton::_pIsPulsing(bool pulsing) {
    _isPulsing = pulsing;
    if (Pulser* pulser = _pulser.Get()) pulser->SetEnabled(pulsing);
}

void ClosetButton::OnClicked() { _OnClicked.Invoke(*this); }
