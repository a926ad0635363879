/*
 * Keeps a control's hover and selection flags in step with the events it receives. Selection makes
 * a round trip: Select only asks the EventSystem, and _selected changes when OnSelect or
 * OnDeselect comes back. Disabling the control or clearing its flag gives up the selection the
 * same way.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

namespace kiln {

namespace {
// The current event system when it has this object selected.
EventSystem* SelectingSystem(const GameObject& object) {
    EventSystem* system = EventSystem::current();
    // Null also while a selection change is running, so callers do not start a nested one.
    return system && system->currentSelectedGameObject() == &object && !system->alreadySelecting() ? system : nullptr;
}
}  // namespace

Selectable::Selectable() = default;
Selectable::~Selectable() = default;

void Selectable::Reflect(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::_interactable).Field("targetGraphic", &Selectable::_targetGraphic);
}

void Selectable::Awake() {
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    _pointerInside = false;
    if (EventSystem* system = SelectingSystem(gameObject())) system->SetSelectedGameObject(nullptr);
    // Cleared here too, because no deselect is requested when there is no event system or it is
    // already selecting.
    _selected = false;
}

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    // Only the control's own flag passes through here; a CanvasGroup that turns non-interactable
    // does not deselect.
    if (!value)
        if (EventSystem* system = SelectingSystem(gameObject())) system->SetSelectedGameObject(nullptr);
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::IsInteractable(gameObject()); }

Graphic* Selectable::targetGraphic() const { return _targetGraphic.Get(); }
void Selectable::SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    if (!system || system->alreadySelecting()) return;
    system->SetSelectedGameObject(&gameObject());
}

void Selectable::OnSelect(PointerEventData&) { _selected = true; }
void Selectable::OnDeselect(PointerEventData&) { _selected = false; }
void Selectable::OnPointerEnter(PointerEventData&) { _pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { _pointerInside = false; }

}  // namespace kiln
