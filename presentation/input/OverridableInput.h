#pragma once

#include "engine/ui/BaseInput.h"

#include <functional>

namespace PelkoEngine {

/// An input source for the canvas input module whose touch count and touches
/// can be replaced by functions, so code can feed synthetic touches (see
/// SimulateButtonPress). Without overrides it reads kiln::Input like the
/// base. The first one awake is _pInstance until it is destroyed.
///
/// The overrides are called once per query. An override may set or clear
/// either override (also its own) from inside its call.
class OverridableInput final : public kiln::BaseInput {
    KILN_COMPONENT(PelkoEngine::OverridableInput, kiln::BaseInput);

public:
    using DGetTouchCount = std::function<int()>;
    using DGetTouch = std::function<kiln::Touch(int index)>;

    OverridableInput();
    ~OverridableInput() override;

    /// The live instance, or nullptr. A loan for the current block.
    static OverridableInput* _pInstance();

    const DGetTouchCount& _pGetTouchCountOverride() const { return _getTouchCountOverride; }
    void _pGetTouchCountOverride(DGetTouchCount value) { _getTouchCountOverride = std::move(value); }
    const DGetTouch& _pGetTouchOverride() const { return _getTouchOverride; }
    void _pGetTouchOverride(DGetTouch value) { _getTouchOverride = std::move(value); }

    int touchCount() const override;
    kiln::Touch GetTouch(int index) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    DGetTouchCount _getTouchCountOverride;
    DGetTouch _getTouchOverride;
};

}  // namespace PelkoEngine
