/*
 * Measures the layout children of an element and writes their positions and, where controlled,
 * their sizes, one axis at a time. ChildSizes supplies the figures for both measuring
 * (CalcAlongAxis) and placing (SetChildrenAlongAxis), so the reported size and the arrangement
 * agree. Placing starts from the group's current rectangle, and SetChildAlongAxis turns the result
 * into anchored positions. Nothing is cached: property setters and OnEnable lay out at once
 * through Changed, and the size getters walk the children on each call.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace kiln {

namespace {
// Children are anchored at the parent's top-left corner; `size` < 0 keeps the
// child's own size on that axis.
void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // Both anchors meet in one point, so sizeDelta can be used below as the child's size.
    child.SetAnchorMin(Vector2(0.0f, 1.0f));
    child.SetAnchorMax(Vector2(0.0f, 1.0f));
    Vector2 sizeDelta = child.sizeDelta();
    if (size >= 0.0f) {
        sizeDelta[axis] = size;
        child.SetSizeDelta(sizeDelta);
    }
    const float extent = sizeDelta[axis];
    const float pivot = child.pivot()[axis];
    Vector2 anchored = child.anchoredPosition();
    // Position is the distance from the parent's left or top edge to the child's near edge, while
    // anchoredPosition locates the pivot, with y pointing up. For position 10, extent 40 and pivot
    // 0.25, x becomes 10 + 10 = 20 and y becomes -10 - 30 = -40.
    anchored[axis] = axis == 0 ? position + extent * pivot : -position - extent * (1.0f - pivot);
    child.SetAnchoredPosition(anchored);
}
}  // namespace

LayoutGroup::LayoutGroup() = default;
LayoutGroup::~LayoutGroup() = default;

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::_padding)
        .Field("childAlignment", &LayoutGroup::_childAlignment)
        .Field("spacing", &LayoutGroup::_spacing)
        .Field("childControlWidth", &LayoutGroup::_childControlWidth)
        .Field("childControlHeight", &LayoutGroup::_childControlHeight)
        .Field("childForceExpandWidth", &LayoutGroup::_childForceExpandWidth)
        .Field("childForceExpandHeight", &LayoutGroup::_childForceExpandHeight)
        .Field("reverseArrangement", &LayoutGroup::_reverseArrangement);
}

void LayoutGroup::OnEnable() { Changed(); }

void LayoutGroup::Changed() {
    // While inactive, a setter only stores its value; OnEnable applies it later.
    if (isActiveAndEnabled()) ApplyLayout();
}

void LayoutGroup::SetPadding(RectOffset padding) { _padding = padding; Changed(); }
void LayoutGroup::SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; Changed(); }
void LayoutGroup::SetSpacing(float spacing) { _spacing = spacing; Changed(); }
void LayoutGroup::SetChildControlWidth(bool value) { _childControlWidth = value; Changed(); }
void LayoutGroup::SetChildControlHeight(bool value) { _childControlHeight = value; Changed(); }
void LayoutGroup::SetChildForceExpandWidth(bool value) { _childForceExpandWidth = value; Changed(); }
void LayoutGroup::SetChildForceExpandHeight(bool value) { _childForceExpandHeight = value; Changed(); }
void LayoutGroup::SetReverseArrangement(bool value) { _reverseArrangement = value; Changed(); }

RectTransform& LayoutGroup::rectTransform() const { return RectTransform::Ensure(gameObject()); }

float LayoutGroup::minWidth() const { return CalcAlongAxis(0).min; }
float LayoutGroup::preferredWidth() const { return CalcAlongAxis(0).preferred; }
float LayoutGroup::flexibleWidth() const { return CalcAlongAxis(0).flexible; }
float LayoutGroup::minHeight() const { return CalcAlongAxis(1).min; }
float LayoutGroup::preferredHeight() const { return CalcAlongAxis(1).preferred; }
float LayoutGroup::flexibleHeight() const { return CalcAlongAxis(1).flexible; }

void LayoutGroup::ChildSizes(const RectTransform& child, int axis, float& outMin, float& outPreferred,
                             float& outFlexible) const {
    if (Controls(axis)) {
        outMin = LayoutUtility::GetMinSize(child, axis);
        outPreferred = LayoutUtility::GetPreferredSize(child, axis);
        outFlexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // Min and preferred are equal here, so the group cannot shrink the slot of a child whose
        // size it does not control.
        outMin = child.sizeDelta()[axis];
        outPreferred = outMin;
        outFlexible = 0.0f;
    }
    if (ForcesExpand(axis)) outFlexible = std::max(outFlexible, 1.0f);
}

LayoutGroup::AxisTotals LayoutGroup::CalcAlongAxis(int axis) const {
    const float padding = static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    // True for the width of a column or the height of a row, where children overlap in extent and
    // the largest one counts instead of the sum.
    const bool across = isVertical() != (axis == 1);
    // Starting from the padding makes a group without children report just its padding.
    AxisTotals totals{padding, padding, 0.0f};
    const std::vector<RectTransform*> children = LayoutUtility::GetLayoutChildren(rectTransform());
    for (const RectTransform* child : children) {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (across) {
            totals.min = std::max(min + padding, totals.min);
            totals.preferred = std::max(preferred + padding, totals.preferred);
            totals.flexible = std::max(flexible, totals.flexible);
        } else {
            totals.min += min + _spacing;
            totals.preferred += preferred + _spacing;
            totals.flexible += flexible;
        }
    }
    // Each child added one spacing, but gaps lie only between children. Three children of 20 with
    // spacing 5 and padding 10 give 10 + 75 - 5 = 80.
    if (!across && !children.empty()) {
        totals.min -= _spacing;
        totals.preferred -= _spacing;
    }
    totals.preferred = std::max(totals.min, totals.preferred);
    return totals;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float padding = static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    // With size 200, padding 10 on both sides and 100 required, the surplus is 80, and an
    // alignment fraction of 0.5 starts at 10 + 40 = 50. A negative surplus is split the same way,
    // so oversized content can begin before the padding.
    const float surplus = rectTransform().rect().size()[axis] - (requiredSpaceWithoutPadding + padding);
    const float alignment = axis == 0 ? HorizontalFraction(_childAlignment) : VerticalFraction(_childAlignment);
    return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplus * alignment;
}

void LayoutGroup::SetLayoutAxis(int axis) { SetChildrenAlongAxis(axis); }

void LayoutGroup::ApplyLayout() {
    // The vertical pass asks for child sizes afresh, so heights that depend on width see the
    // widths written here.
    SetChildrenAlongAxis(0);
    SetChildrenAlongAxis(1);
}

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = rectTransform().rect().size()[axis];
    const float padding = static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    const float alignment = axis == 0 ? HorizontalFraction(_childAlignment) : VerticalFraction(_childAlignment);
    const bool controls = Controls(axis);
    std::vector<RectTransform*> children = LayoutUtility::GetLayoutChildren(rectTransform());
    if (_reverseArrangement) std::reverse(children.begin(), children.end());

    if (isVertical() != (axis == 1)) {
        // Across the row or column: every child on its own.
        const float inner = size - padding;
        for (RectTransform* child : children) {
            float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
            ChildSizes(*child, axis, min, preferred, flexible);
            // The inner max keeps the upper bound from dropping under min, which std::clamp
            // requires. With size 100, padding 20, min 20 and preferred 50, a flexible child gets
            // 80 and an inflexible one 50; a min above 80 overflows.
            const float required = std::clamp(inner, min, std::max(min, flexible > 0.0f ? size : preferred));
            const float start = StartOffset(axis, required);
            // An uncontrolled child keeps its size and is aligned within its slot: a child of 30
            // in a slot of 80 moves by 25 at fraction 0.5.
            if (controls) SetChildAlongAxis(*child, axis, start, required);
            else SetChildAlongAxis(*child, axis, start + (required - child->sizeDelta()[axis]) * alignment, -1.0f);
        }
        return;
    }

    const AxisTotals totals = CalcAlongAxis(axis);
    float position = static_cast<float>(axis == 0 ? _padding.left : _padding.top);
    float flexibleShare = 0.0f;
    const float surplus = size - totals.preferred;
    if (surplus > 0.0f) {
        // The totals include padding, which StartOffset adds again, so it is taken off first. The
        // zero test also guards the division.
        if (totals.flexible == 0.0f) position = StartOffset(axis, totals.preferred - padding);
        else flexibleShare = surplus / totals.flexible;
    }
    float minToPreferred = 0.0f;
    // One fraction serves all children: with totals 100 and 200 and size 150 it is 0.5, so a child
    // ranging from 40 to 80 gets 60. Below the total min it stays 0 and the children overflow.
    if (totals.min != totals.preferred) minToPreferred = Mathf::Clamp01((size - totals.min) / (totals.preferred - totals.min));
    for (RectTransform* child : children) {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        ChildSizes(*child, axis, min, preferred, flexible);
        // A surplus of 60 over a total flexible of 3 is 20 per unit, so a child with flexible 2
        // grows by 40.
        const float childSize = Mathf::Lerp(min, preferred, minToPreferred) + flexible * flexibleShare;
        if (controls) SetChildAlongAxis(*child, axis, position, childSize);
        else SetChildAlongAxis(*child, axis, position + (childSize - child->sizeDelta()[axis]) * alignment, -1.0f);
        // Advances by the slot, not the child's own size, so uncontrolled children still spread
        // out when expansion is forced.
        position += childSize + _spacing;
    }
}

}  // namespace kiln
