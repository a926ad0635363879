#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {

class BaseInput;
class EventSystem;

/// Turns input into canvas events for the EventSystem on the same object,
/// which calls Process once per frame in its Update while it is the current
/// event system.
class BaseInputModule : public Behaviour {
    KILN_COMPONENT(BaseInputModule, Behaviour);

public:
    ~BaseInputModule() override;

    /// The override when set and alive, else the BaseInput on this object
    /// (one is added the first time none is found). A loan.
    BaseInput* input() const;
    BaseInput* inputOverride() const;
    /// Held as a Ref; nullptr goes back to the object's own input.
    void SetInputOverride(BaseInput* input);

    /// The EventSystem on this object, or nullptr. A loan.
    EventSystem* eventSystem() const;

    /// One frame of event processing.
    virtual void Process() = 0;
    /// Whether the pointer (PointerEventData ids: -1 the mouse, else a
    /// finger) is over a canvas object that took its enter.
    virtual bool IsPointerOverGameObject(int pointerId) const = 0;
    /// Forgets pointer state without sending events; the EventSystem calls it
    /// when it is disabled, so a press that ends while events are off does
    /// not linger.
    virtual void DeactivateModule() {}

protected:
    BaseInputModule();

private:
    Ref<BaseInput> _inputOverride;
    mutable Ref<BaseInput> _defaultInput;
};

}  // namespace kiln
