/*
 * Turns pointer events into a pressed flag, a selection and the onClick event.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/detail/UIEventCodec.h"

namespace kiln {

Button::Button() = default;
Button::~Button() = default;

void Button::Reflect(TypeBuilder<Button>& type) { type.Field("onClick", &Button::_onClick); }

void Button::OnPointerClick(PointerEventData& eventData) {
    // Checked again at click time, because the button may have been disabled since the press.
    if (eventData.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsInteractable()) return;
    _pressed = true;
    Select();
}

void Button::OnPointerUp(PointerEventData& eventData) {
    // IsInteractable is not asked, so a button that stops being interactable mid-press is still
    // released.
    if (eventData.button != 0) return;
    _pressed = false;
}

void Button::OnDisable() {
    Selectable::OnDisable();
    _pressed = false;
}

}  // namespace kiln
