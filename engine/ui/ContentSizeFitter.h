#pragma once

#include "engine/core/Behaviour.h"

namespace kiln {

/// Sizes its own element to the min or preferred size its layout components
/// report (a text's length, a layout group's children), per axis, keeping the
/// anchors (RectTransform::SetSizeWithCurrentAnchors). Applied in the canvas
/// frame pass before the layout group on the same object arranges the
/// children, on LayoutRebuilder::ForceRebuildLayoutImmediate, and at once
/// when a property changes.
class ContentSizeFitter final : public Behaviour {
    KILN_COMPONENT(ContentSizeFitter, Behaviour);

public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter();
    ~ContentSizeFitter() override;

    FitMode horizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode mode);
    FitMode verticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode mode);

    /// Sets the size along one axis (0 horizontal, 1 vertical) now.
    void SetLayoutAxis(int axis);

    static void Reflect(TypeBuilder<ContentSizeFitter>& type);

protected:
    void OnEnable() override;

private:
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace kiln
