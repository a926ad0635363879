/*
 * Answers whether a canvas element is drawn, where it falls in the drawing order and whether a
 * screen point hits it. These answers are worked out on request from the object's ancestors and
 * canvases, not cached. Changes to colour or enabled state only raise the dirty counter.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/UiRegistry.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

#include <map>

namespace kiln {

namespace {
// Whether a component type is a raycast filter, asked of each type once:
// raycasts visit every component above every graphic.
const ICanvasRaycastFilter* AsFilter(const Component& c) {
    // Only the yes or no is kept per type; the pointer is cast afresh for each component. This
    // relies on GetType() giving each concrete class its own TypeInfo.
    static auto* known = new std::map<const TypeInfo*, bool>();
    const TypeInfo* type = &c.GetType();
    auto it = known->find(type);
    if (it == known->end()) it = known->emplace(type, dynamic_cast<const ICanvasRaycastFilter*>(&c) != nullptr).first;
    return it->second ? dynamic_cast<const ICanvasRaycastFilter*>(&c) : nullptr;
}
}  // namespace

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::_color).Field("raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }
void Graphic::OnEnable() { SetVerticesDirty(); }
void Graphic::OnDisable() { SetVerticesDirty(); }

void Graphic::SetColor(Color colour) {
    if (colour == _color) return;
    _color = colour;
    SetVerticesDirty();
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }
RectTransform& Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

bool Graphic::IsDrawn() const {
    // This already covers inactive ancestors, so the canvas loop needs to test only the enabled
    // flags.
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = canvas();
    if (!c) return false;
    for (; c; c = c->parentCanvas())
        if (!c->enabled()) return false;
    return true;
}

float Graphic::inheritedAlpha() const { return _color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

// Visits the whole drawing order of the sorting canvas and notes the position at which this
// graphic turns up.
int Graphic::depth() const {
    const Canvas* c = canvas();
    if (!c || !IsDrawn()) return -1;
    int found = -1;
    detail::ForEachDrawnGraphic(*c->sortingCanvas(), [&](Graphic& g, int depth, const Canvas&) {
        if (&g == this) found = depth;
    });
    return found;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    // The rectangle test comes first, so a miss skips the walk up the ancestors.
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera)) return false;
    // Once false, canvas groups higher up are skipped, while other filters such as masks are still
    // asked.
    bool groupsCount = true;
    for (const GameObject* go = &gameObject(); go; go = go->ParentObject()) {
        bool endsGroups = false;
        for (const Component* c : go->components()) {
            const ICanvasRaycastFilter* filter = AsFilter(*c);
            if (!filter) continue;
            // A filter that is not a behaviour has no enabled state, so it counts.
            if (const auto* b = dynamic_cast<const Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c)) {
                if (!groupsCount) continue;
                endsGroups = endsGroups || group->ignoreParentGroups();
            }
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        // Applied only after the object's whole component list, so component order does not
        // matter. If a parent's group ignores parent groups, that group is still asked, but a
        // blocking group on the grandparent is not; a mask there still is.
        if (endsGroups) groupsCount = false;
    }
    return true;
}

}  // namespace kiln
