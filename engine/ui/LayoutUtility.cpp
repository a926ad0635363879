/*
 * Answers layout queries by scanning an object's components at call time. LayoutProperty picks one
 * value among the ILayoutElement components for the size getters, and GetLayoutChildren filters
 * the child list that layout groups measure and place.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <climits>

namespace kiln::LayoutUtility {

namespace {
// The highest priority with a value of 0 or more wins, and equal priorities take the larger value.
// With 120 at priority 0 and 80 at priority 1 the result is 80; if the second reports -1, it is
// 120.
float LayoutProperty(const RectTransform& rect, float (ILayoutElement::*property)() const, float fallback) {
    float best = fallback;
    int bestPriority = INT_MIN;
    for (const Component* c : rect.gameObject().components()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(c);
        if (!element) continue;
        // Components that are not Behaviours have no enabled state to test here, so they count.
        if (const auto* b = dynamic_cast<const Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        const float value = (element->*property)();
        if (!(value >= 0.0f)) continue;   // no opinion (NaN too)
        const int priority = element->layoutPriority();
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (priority == bestPriority && value > best) {
            best = value;
        }
    }
    return best;
}
}  // namespace

float GetMinSize(const RectTransform& rect, int axis) {
    return LayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0.0f);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred =
        LayoutProperty(rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0.0f);
    // A preferred size of 30 with a min of 50 gives 50, so callers can interpolate from min to
    // preferred without going backwards.
    return preferred > GetMinSize(rect, axis) ? preferred : GetMinSize(rect, axis);
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return LayoutProperty(rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0.0f);
}

bool IgnoresLayout(const RectTransform& rect) {
    // One enabled LayoutElement with the flag is enough, whatever the others say.
    for (const LayoutElement* element : rect.gameObject().GetComponents<LayoutElement>())
        if (element->isActiveAndEnabled() && element->ignoreLayout()) return true;
    return false;
}

std::vector<RectTransform*> GetLayoutChildren(const RectTransform& parent) {
    std::vector<RectTransform*> children;
    const Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        RectTransform* rt = RectTransform::Of(child);
        if (rt && !IgnoresLayout(*rt)) children.push_back(rt);
    }
    return children;
}

}  // namespace kiln::LayoutUtility
