#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Vector3.h"

#include "foundation/easing/Easing.h"

#include <functional>
#include <vector>

/// Pops its scene object's scale: eased up from 1 to `_popScale` times the
/// base scale over `_popTime` seconds, then eased back to 1 over
/// `_unpopTime`, with one-shot callbacks at the end. The base scale is the
/// local scale at creation. Runs on game time, so a pop holds still while the
/// time scale is 0. Settings are editor-set.
///
/// UpdatePop(dt), once per frame:
///  1. not popping: factor 1;
///  2. popping: the clock advances by dt; before `_popTime` the factor eases
///     from 1 to `_popScale`, afterwards from `_popScale` back to 1, and the
///     pop ends in the first update whose factor is 1 or less (an unpop time
///     of 0 or less ends it at once): the end callbacks are taken off the
///     list, which is emptied first, and run;
///  3. the factor is kept within [1, `_popScale`] and the local scale set to
///     the base scale times the factor.
class ScalePopper final : public kiln::Behaviour {
    KILN_COMPONENT(ScalePopper, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[ScalePopper] ";
    static void Reflect(kiln::TypeBuilder<ScalePopper>& type);

    using DOnPopEnd = std::function<void()>;

    /// Starts (or restarts from the beginning) a pop; `onEnd` (may be empty)
    /// runs once, when the pop ends.
    void TriggerPop(DOnPopEnd onEnd = {});
    void UpdatePop(float dt);

    /// A one-off pop on any object: adds a ScalePopper (its base scale is the
    /// object's local scale now) with these settings and pops; at the end the
    /// component removes itself (at the end of that frame), then `onEndPop`
    /// runs. Returns the new component, a loan.
    static ScalePopper* Pop(kiln::GameObject& object, float popScale, float popTime, float unpopTime,
                            Easing::EaseType popEasing, Easing::EaseType unpopEasing, DOnPopEnd onEndPop);

    bool _pIsPopping() const { return _isPopping; }
    float _pCurrentScale() const { return _currentScale; }

    float _popScale = 2.0f;
    float _popTime = 0.0f;      // seconds
    float _unpopTime = 0.2f;    // seconds
    Easing::EaseType _popEasing = Easing::EaseType::EaseInSine;
    Easing::EaseType _unpopEasing = Easing::EaseType::EaseInSine;

protected:
    void Awake() override;
    void Update() override;

private:
    float PopFactor(float dt);

    kiln::Vector3 _baseScale{1.0f, 1.0f, 1.0f};
    float _currentScale = 1.0f;
    float _popClock = 0.0f;
    bool _isPopping = false;
    std::vector<DOnPopEnd> _onNextPopEnd;
};
