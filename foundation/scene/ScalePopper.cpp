/*
 * Turns a pop into a scale written to the transform on each update. Update passes the frame time
 * to UpdatePop, which takes a multiplier from PopFactor and applies it to the scale saved in
 * Awake. TriggerPop only raises the flag, rewinds the clock and queues a callback, so the scale
 * moves at the next update.
 */
#include "foundation/scene/ScalePopper.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"

#include <utility>

void ScalePopper::Reflect(kiln::TypeBuilder<ScalePopper>& type) {
    type.Field("_popScale", &ScalePopper::_popScale)
        .Field("_popTime", &ScalePopper::_popTime)
        .Field("_unpopTime", &ScalePopper::_unpopTime)
        .Field("_popEasing", &ScalePopper::_popEasing)
        .Field("_unpopEasing", &ScalePopper::_unpopEasing);
}

void ScalePopper::Awake() { _baseScale = transform().localScale(); }

void ScalePopper::Update() { UpdatePop(kiln::Time::deltaTime()); }

// Restarting a running pop keeps the callbacks already queued, so they all run together at the one
// later end.
void ScalePopper::TriggerPop(DOnPopEnd onEnd) {
    _isPopping = true;
    _popClock = 0.0f;
    if (onEnd) _onNextPopEnd.push_back(std::move(onEnd));
}

float ScalePopper::PopFactor(float dt) {
    if (!_isPopping) return 1.0f;
    _popClock += dt;
    if (_popClock < _popTime) return Easing::Ease(_popEasing, _popClock, _popTime, 1.0f, _popScale);
    // An unpop time of 0 would ease to NaN and never end.
    const float factor =
        _unpopTime > 0.0f ? Easing::Ease(_unpopEasing, _popClock - _popTime, _unpopTime, _popScale, 1.0f) : 1.0f;
    if (factor <= 1.0f) _isPopping = false;
    return factor;
}

void ScalePopper::UpdatePop(float dt) {
    // PopFactor may clear the flag, so the old value is needed to spot the single update in which
    // the pop ends.
    const bool wasPopping = _isPopping;
    float factor = PopFactor(dt);
    if (wasPopping && !_isPopping) {
        const kiln::Ref<ScalePopper> self = this;
        // Emptying the member first lets a callback call TriggerPop without growing the vector
        // being looped over.
        std::vector<DOnPopEnd> callbacks = std::exchange(_onNextPopEnd, {});
        for (const DOnPopEnd& callback : callbacks) callback();
        if (!self) return;   // a callback destroyed this component at once
    }
    if (wasPopping) {
        if (factor < 1.0f) factor = 1.0f;
        if (factor > _popScale) factor = _popScale;
    }
    _currentScale = factor;
    transform().SetLocalScale(_baseScale * factor);
}

ScalePopper* ScalePopper::Pop(kiln::GameObject& object, float popScale, float popTime, float unpopTime,
                              Easing::EaseType popEasing, Easing::EaseType unpopEasing, DOnPopEnd onEndPop) {
    ScalePopper* popper = object.AddComponent<ScalePopper>();
    // On this path onEndPop is never called, so a caller waiting for it must check the result.
    if (!popper) return nullptr;
    popper->_popScale = popScale;
    popper->_popTime = popTime;
    popper->_unpopTime = unpopTime;
    popper->_popEasing = popEasing;
    popper->_unpopEasing = unpopEasing;
    const kiln::Ref<ScalePopper> self = popper;
    popper->TriggerPop([self, onEndPop = std::move(onEndPop)] {
        kiln::Destroy(self.Get());
        if (onEndPop) onEndPop();
    });
    return popper;
}
