#pragma once

#include "engine/ui/EventHandlers.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {

class Graphic;

/// Base of the controls a player can operate (Button, InputField): an
/// interactable flag, the graphic it shows its state on, and selection
/// through the EventSystem. Hover and selection are tracked; pressing is up
/// to the control (a plain Selectable takes no presses).
///
/// IsInteractable is the control's own flag and every CanvasGroup above it
/// (CanvasGroup::IsInteractable); a control that is not interactable takes
/// no presses and is deselected when it loses the flag.
class Selectable : public Behaviour,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    KILN_COMPONENT(Selectable, Behaviour);

public:
    Selectable();
    ~Selectable() override;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    /// The graphic that shows the control's state; when unset at Awake, the
    /// Graphic on the same object.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    /// Makes this the EventSystem's selected object (no event system: nothing).
    void Select();
    bool isSelected() const { return _selected; }
    bool isPointerInside() const { return _pointerInside; }

    void OnSelect(PointerEventData& eventData) override;
    void OnDeselect(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<Selectable>& type);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    bool _selected = false;
    bool _pointerInside = false;
};

}  // namespace kiln
