/*
 * Answers touch queries from an override when one is set, otherwise from BaseInput. The count and
 * the touches are overridden separately, so a caller that replaces both must keep them consistent.
 */
#include "presentation/input/OverridableInput.h"

#include "engine/runtime/StaticRef.h"

namespace PelkoEngine {

namespace {

kiln::StaticRef<OverridableInput>& InstanceSlot() {
    static kiln::StaticRef<OverridableInput> instance;
    return instance;
}

}  // namespace

OverridableInput::OverridableInput() = default;
OverridableInput::~OverridableInput() = default;

OverridableInput* OverridableInput::_pInstance() { return InstanceSlot().Get(); }

int OverridableInput::touchCount() const {
    // Copies: an override may replace itself while it runs.
    if (const DGetTouchCount getCount = _getTouchCountOverride) return getCount();
    return BaseInput::touchCount();
}

kiln::Touch OverridableInput::GetTouch(int index) const {
    // The index is passed on unchecked; its valid range is whatever the override's own count
    // allows.
    if (const DGetTouch getTouch = _getTouchOverride) return getTouch(index);
    return BaseInput::GetTouch(index);
}

void OverridableInput::Awake() {
    // The first to wake keeps the slot; later ones still work but are not the instance.
    if (!InstanceSlot()) InstanceSlot() = this;
}

void OverridableInput::OnDestroy() {
    // Only the registered object empties the slot.
    if (InstanceSlot().IsSame(this)) InstanceSlot().Reset();
}

}  // namespace PelkoEngine
