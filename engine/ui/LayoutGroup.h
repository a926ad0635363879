#pragma once

#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

#include "engine/core/Behaviour.h"

namespace kiln {

class RectTransform;

/// Arranges the layout children of its element (LayoutUtility::
/// GetLayoutChildren) in a row (HorizontalLayoutGroup) or a column
/// (VerticalLayoutGroup), and reports the size the row or column needs.
///
/// Along the row or column (the main axis), starting at the padding of the
/// left (row) or top (column) edge and `spacing` apart:
///  1. each child gets a size between its min and preferred size, the same
///     fraction of the way for all, so that together they fit when they can;
///  2. space left over beyond the preferred sizes goes to the children in
///     proportion to their flexible sizes; with no flexible child the row as
///     a whole is placed by childAlignment;
/// Across it, each child gets the inner size (the rectangle less padding),
/// held between its min size and, unless it is flexible, its preferred size,
/// and is placed by childAlignment.
/// childControlWidth / Height: the group sets the children's sizes on that
/// axis (from their layout sizes); when false it only places them and a
/// child's size on that axis counts as its current one. childForceExpand:
/// every child counts as at least flexible 1 on that axis.
/// Children get their anchors set to the parent's top-left corner; their
/// pivots are kept.
///
/// The arrangement is applied in the canvas frame pass, on
/// LayoutRebuilder::ForceRebuildLayoutImmediate, and at once when a property
/// of the group changes. The sizes it reports are always current.
class LayoutGroup : public Behaviour, public ILayoutElement {
    KILN_COMPONENT(LayoutGroup, Behaviour);

public:
    ~LayoutGroup() override;

    RectOffset padding() const { return _padding; }
    void SetPadding(RectOffset padding);
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment);
    /// Canvas units between neighbours along the main axis.
    float spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    bool childControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool value);
    bool childControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool value);
    bool childForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value);
    bool childForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value);
    /// Lays the children out last-first.
    bool reverseArrangement() const { return _reverseArrangement; }
    void SetReverseArrangement(bool value);

    /// True for a column.
    virtual bool isVertical() const = 0;

    float minWidth() const override;
    float preferredWidth() const override;
    float flexibleWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;
    float flexibleHeight() const override;

    /// Sizes and places the children along one axis (0 horizontal, 1
    /// vertical) from the current rectangle.
    void SetLayoutAxis(int axis);
    /// Both axes, horizontal first.
    void ApplyLayout();

    RectTransform& rectTransform() const;

    static void Reflect(TypeBuilder<LayoutGroup>& type);

protected:
    LayoutGroup();
    void OnEnable() override;

private:
    struct AxisTotals {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    AxisTotals CalcAlongAxis(int axis) const;
    void ChildSizes(const RectTransform& child, int axis, float& outMin, float& outPreferred, float& outFlexible) const;
    void SetChildrenAlongAxis(int axis);
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    bool Controls(int axis) const { return axis == 0 ? _childControlWidth : _childControlHeight; }
    bool ForcesExpand(int axis) const { return axis == 0 ? _childForceExpandWidth : _childForceExpandHeight; }
    void Changed();

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    float _spacing = 0.0f;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _reverseArrangement = false;
};

}  // namespace kiln
