/*
 * Finds the input source and the event system a module works with. The lookup in input() goes from
 * the override to the cached component, then to a search of the object, and adds a BaseInput as
 * the last resort.
 */
#include "engine/ui/BaseInputModule.h"

#include "engine/core/GameObject.h"
#include "engine/ui/BaseInput.h"
#include "engine/ui/EventSystem.h"

namespace kiln {

BaseInputModule::BaseInputModule() = default;
BaseInputModule::~BaseInputModule() = default;

BaseInput* BaseInputModule::input() const {
    if (BaseInput* over = _inputOverride.Get()) return over;
    if (BaseInput* own = _defaultInput.Get()) return own;
    BaseInput* found = GetComponent<BaseInput>();
    if (!found) found = gameObject().AddComponent<BaseInput>();
    // Cached from a const method, hence the mutable Ref; later calls skip the component search.
    _defaultInput = found;
    return found;
}

BaseInput* BaseInputModule::inputOverride() const { return _inputOverride.Get(); }
void BaseInputModule::SetInputOverride(BaseInput* input) { _inputOverride = input; }
EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

}  // namespace kiln
