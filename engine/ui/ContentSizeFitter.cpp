/*
 * Resizes an element to the size LayoutUtility reports for it, one axis at a time; enabling the
 * component, changing a fit mode and outside layout calls all go through SetLayoutAxis.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiRegistration.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

ContentSizeFitter::ContentSizeFitter() = default;
ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& type) {
    type.Field("horizontalFit", &ContentSizeFitter::_horizontalFit).Field("verticalFit", &ContentSizeFitter::_verticalFit);
}

void ContentSizeFitter::OnEnable() {
    // Width goes first, so the height is measured with the new width already in place.
    SetLayoutAxis(0);
    SetLayoutAxis(1);
}

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    _horizontalFit = mode;
    // While disabled only the mode is stored; OnEnable applies it later.
    if (isActiveAndEnabled()) SetLayoutAxis(0);
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    _verticalFit = mode;
    if (isActiveAndEnabled()) SetLayoutAxis(1);
}

void ContentSizeFitter::SetLayoutAxis(int axis) {
    const FitMode fit = axis == 0 ? _horizontalFit : _verticalFit;
    // Leaves before the RectTransform is touched, so switching back to Unconstrained keeps the
    // last fitted size rather than restoring an earlier one.
    if (fit == FitMode::Unconstrained) return;
    RectTransform& rect = RectTransform::Ensure(gameObject());
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void detail::RegisterContentSizeFitter() {
    RegisterEnum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode",
                                             {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
}

}  // namespace kiln
