#pragma once

#include <vector>

namespace kiln {

class RectTransform;

/// The sizes an element wants, from the ILayoutElement components on its
/// object (see ILayoutElement for how several combine). Canvas units; axis 0
/// horizontal, 1 vertical. Only components that are enabled count.
namespace LayoutUtility {

/// At least 0.
float GetMinSize(const RectTransform& rect, int axis);
/// At least the min size; with no opinion, the min size.
float GetPreferredSize(const RectTransform& rect, int axis);
/// At least 0.
float GetFlexibleSize(const RectTransform& rect, int axis);
/// True when a LayoutElement on the object says ignoreLayout.
bool IgnoresLayout(const RectTransform& rect);
/// The children a layout group arranges: active, with a RectTransform, not
/// ignoring layout, in sibling order. Loans.
std::vector<RectTransform*> GetLayoutChildren(const RectTransform& parent);

}  // namespace LayoutUtility

}  // namespace kiln
