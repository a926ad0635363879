#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace kiln {

/// A pressable control. A left-button (or touch) click on it invokes onClick
/// when the button is interactable (IsInteractable) and active and enabled;
/// the click comes on release over the same button (see
/// StandaloneInputModule). Press selects the button; isPressed is true from
/// the down to the up.
class Button final : public Selectable, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
    KILN_COMPONENT(Button, Selectable);

public:
    Button();
    ~Button() override;

    UIEvent<>& onClick() { return _onClick; }
    const UIEvent<>& onClick() const { return _onClick; }
    bool isPressed() const { return _pressed; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<Button>& type);

protected:
    void OnDisable() override;

private:
    UIEvent<> _onClick;
    bool _pressed = false;
};

}  // namespace kiln
