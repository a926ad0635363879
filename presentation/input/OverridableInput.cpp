#include "presentation/input/OverridableInput.h"

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"

namespace PelkoEngine {

namespace {

kiln::Ref<OverridableInput>& InstanceSlot() {
    static kiln::Ref<OverridableInput> instance;
    static const bool tracked = [] {
        kiln::Engine::RegisterStaticReset([] { instance.Reset(); });
        return true;
    }();
    (void)tracked;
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
    if (const DGetTouch getTouch = _getTouchOverride) return getTouch(index);
    return BaseInput::GetTouch(index);
}

void OverridableInput::Awake() {
    if (!InstanceSlot()) InstanceSlot() = this;
}

void OverridableInput::OnDestroy() {
    if (InstanceSlot().IsSame(this)) InstanceSlot().Reset();
}

}  // namespace PelkoEngine
