/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle, and writes its pivot
 * point to the Transform's local x and y. Each rectangle depends on its parent's, so the sync
 * methods work downwards and hand the result on. Apart from the anchored-position ones, setters
 * adopt an outside move of the Transform, change their fields, then rewrite this element and those
 * below. _writtenLocal and _hasWritten record the last write, which is how an outside move is
 * recognised. Under a driving canvas the layout fields are bypassed and setters return early.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/detail/UiRegistry.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

#include <vector>

namespace kiln {

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

// _writtenLocal and _hasWritten are left out: a loaded component has written nothing yet, so its
// fields win over the Transform's position.
void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

// ---- Geometry -----------------------------------------------------------------

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* canvas = GetComponent<Canvas>();
    // A nested or world-space canvas drives nothing, so its rectangle follows the ordinary anchor
    // rules.
    if (!canvas || canvas->renderMode() == Canvas::RenderMode::WorldSpace || !canvas->isRootCanvas()) return nullptr;
    return canvas;
}

RectTransform* RectTransform::parentRectTransform() const {
    // Objects without a RectTransform are skipped, so plain grouping objects do not break the
    // layout chain; SyncBelow passes through them in the same way.
    for (GameObject* go = gameObject().ParentObject(); go; go = go->ParentObject())
        if (RectTransform* rt = Of(*go)) return rt;
    return nullptr;
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* parent = parentRectTransform()) return parent->rect();
    // With an empty parent the anchor span adds nothing, so a world-space canvas is exactly
    // sizeDelta large.
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->renderMode() == Canvas::RenderMode::WorldSpace)
        return Rect();
    return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Vector2 RectTransform::SizeIn(const Rect& parent) const {
    return Vector2::Scale(parent.size(), _anchorMax - _anchorMin) + _sizeDelta;
}

// For a parent from x -400 to 400, anchors 0 and 1, pivot 0.5 and anchored x 10, the anchor points
// are -400 and 400, their middle is 0 and the result is 10.
Vector2 RectTransform::PivotPointIn(const Rect& parent) const {
    const Vector2 minPoint = parent.min() + Vector2::Scale(parent.size(), _anchorMin);
    const Vector2 maxPoint = parent.min() + Vector2::Scale(parent.size(), _anchorMax);
    return minPoint + Vector2::Scale(maxPoint - minPoint, _pivot) + _anchoredPosition;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    if (const Canvas* canvas = DrivingCanvas()) {
        const Vector2 size = canvas->ScaledSize();
        return Rect(size * -0.5f, size);
    }
    const Vector2 size = SizeIn(parent);
    // The pivot is the local origin: size (100, 40) with pivot (0.5, 0) spans x -50 to 50 and y 0
    // to 40.
    return Rect(-Vector2::Scale(size, _pivot), size);
}

Rect RectTransform::rect() const {
    // Tested before parentRect() because a driven rectangle needs no parent, which saves the walk
    // up the ancestors.
    if (const Canvas* canvas = DrivingCanvas()) {
        const Vector2 size = canvas->ScaledSize();
        return Rect(size * -0.5f, size);
    }
    return RectIn(parentRect());
}

void RectTransform::GetLocalCorners(Vector3 outCorners[4]) const {
    const Rect r = rect();
    outCorners[0] = Vector3(r.xMin(), r.yMin(), 0.0f);
    outCorners[1] = Vector3(r.xMin(), r.yMax(), 0.0f);
    outCorners[2] = Vector3(r.xMax(), r.yMax(), 0.0f);
    outCorners[3] = Vector3(r.xMax(), r.yMin(), 0.0f);
}

void RectTransform::GetWorldCorners(Vector3 outCorners[4]) const {
    // The Transforms may lag behind a parent's new size, so they are brought up to date before any
    // corner goes through them.
    SyncChain();
    GetLocalCorners(outCorners);
    const Transform& t = transform();
    for (int i = 0; i < 4; ++i) outCorners[i] = t.TransformPoint(outCorners[i]);
}

// ---- Keeping the Transform in step ----------------------------------------------

void RectTransform::AdoptExternalMove() const {
    if (_hasWritten) AdoptExternalMoveIn(parentRect());
}

void RectTransform::AdoptExternalMoveIn(const Rect& parent) const {
    // Before the first write the Transform's position says nothing about the layout, and a driven
    // root is placed by its canvas, so neither is adopted.
    if (!_hasWritten || DrivingCanvas()) return;
    const Vector3 local = transform().localPosition();
    if (local.x == _writtenLocal.x && local.y == _writtenLocal.y) return;
    // Someone moved the Transform: its position is the truth, relative to the
    // anchors as they are now.
    const Vector2 anchorPoint = PivotPointIn(parent) - _anchoredPosition;
    _anchoredPosition = local.ToVector2() - anchorPoint;
    _writtenLocal = local.ToVector2();
}

void RectTransform::WriteLocalPositionIn(const Rect& parent) const {
    if (const Canvas* canvas = DrivingCanvas()) {
        canvas->PlaceRoot();
        return;
    }
    // Adoption has to come before the write, or an outside move would be overwritten by the old
    // anchored position.
    AdoptExternalMoveIn(parent);
    const Vector2 point = PivotPointIn(parent);
    Transform& t = transform();
    const Vector3 local = t.localPosition();
    // The Transform is touched only when x or y differs, and its own z is carried over.
    if (local.x != point.x || local.y != point.y) t.SetLocalPosition(Vector3(point.x, point.y, local.z));
    _writtenLocal = point;
    _hasWritten = true;
}

// Collects the ancestors up to the topmost RectTransform and writes them in reverse. The chain
// holds at least this element, so back() is valid, and only the topmost one has to look up its
// parent rectangle. While syncSuppressed is set the call does nothing.
void RectTransform::SyncChain() const {
    if (detail::UiRegistry::Get().syncSuppressed) return;
    std::vector<const RectTransform*> chain{this};
    for (const RectTransform* p = parentRectTransform(); p; p = p->parentRectTransform()) chain.push_back(p);
    // Top down, each parent's rectangle handed to its child.
    Rect parent = chain.back()->parentRect();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->WriteLocalPositionIn(parent);
        parent = (*it)->RectIn(parent);
    }
}

namespace {
void SyncBelow(const Transform& t, const Rect& parent) {
    for (int i = 0; i < t.childCount(); ++i) {
        const Transform& child = *t.GetChild(i);
        // The child's own SyncSubtreeIn continues the descent with its own rectangle; an object
        // without a RectTransform hands the same parent rectangle through.
        if (const RectTransform* rt = RectTransform::Of(child.gameObject())) rt->SyncSubtreeIn(parent);
        else SyncBelow(child, parent);
    }
}
}  // namespace

void RectTransform::SyncSubtree() const { SyncSubtreeIn(parentRect()); }

void RectTransform::SyncSubtreeIn(const Rect& parent) const {
    WriteLocalPositionIn(parent);
    SyncBelow(transform(), RectIn(parent));
}

// Descendants are rewritten too, since their anchor points depend on this element's rectangle.
void RectTransform::Changed() { SyncSubtree(); }

// ---- Properties -----------------------------------------------------------------

Vector2 RectTransform::anchorMin() const { return DrivingCanvas() ? Vector2::zero() : _anchorMin; }
Vector2 RectTransform::anchorMax() const { return DrivingCanvas() ? Vector2::zero() : _anchorMax; }
Vector2 RectTransform::pivot() const { return DrivingCanvas() ? Vector2(0.5f, 0.5f) : _pivot; }

Vector2 RectTransform::anchoredPosition() const {
    if (DrivingCanvas()) {
        // The canvas decides where a driven root sits, so it is placed before the Transform is
        // read.
        SyncChain();
        return transform().localPosition().ToVector2();
    }
    AdoptExternalMove();
    return _anchoredPosition;
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 p = anchoredPosition();
    return Vector3(p.x, p.y, transform().localPosition().z);
}

Vector2 RectTransform::sizeDelta() const {
    if (const Canvas* canvas = DrivingCanvas()) return canvas->ScaledSize();
    return _sizeDelta;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta(), pivot()); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta(), Vector2::one() - pivot());
}

void RectTransform::SetAnchorMin(Vector2 value) {
    if (DrivingCanvas()) return;
    // Adopted while the old anchors still hold. Adopting after the change would measure the
    // outside move from the new anchors and give a different anchored position.
    AdoptExternalMove();
    _anchorMin = value;
    Changed();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    _anchorMax = value;
    Changed();
}

void RectTransform::SetPivot(Vector2 value) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    _pivot = value;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (DrivingCanvas()) return;
    _anchoredPosition = value;
    // With this equal to the Transform's current position, the adoption step inside Changed() sees
    // no outside move and leaves the new value alone.
    _writtenLocal = transform().localPosition().ToVector2();   // supersedes any outside move
    Changed();
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    if (DrivingCanvas()) return;
    Transform& t = transform();
    const Vector3 local = t.localPosition();
    if (local.z != value.z) t.SetLocalPosition(Vector3(local.x, local.y, value.z));
    SetAnchoredPosition(value.ToVector2());
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    _sizeDelta = value;
    Changed();
}

void RectTransform::SetOffsetMin(Vector2 value) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    // Size 100, pivot 0.5 and anchored 0 put the lower corner at -50. Setting -30 gives offset 20,
    // size 80 and anchored 10, so the corners are at -30 and, as before, 50.
    const Vector2 offset = value - (_anchoredPosition - Vector2::Scale(_sizeDelta, _pivot));
    _sizeDelta -= offset;
    _anchoredPosition += Vector2::Scale(offset, Vector2::one() - _pivot);
    Changed();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    const Vector2 offset = value - (_anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one() - _pivot));
    _sizeDelta += offset;
    // Growth moves the pivot point by its share of the offset: raising the upper corner by 20 with
    // pivot 0.5 shifts it by 10, which holds the lower corner still.
    _anchoredPosition += Vector2::Scale(offset, _pivot);
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    const int i = static_cast<int>(axis);
    // The part the anchors already span is taken off: for a parent of 800, anchors 0 to 1 and a
    // wanted size of 300, sizeDelta is -500.
    _sizeDelta[i] = size - parentRect().size()[i] * (_anchorMax[i] - _anchorMin[i]);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (DrivingCanvas()) return;
    AdoptExternalMove();
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // Measured to the pivot, not the edge. Right edge, inset 10, size 100 and pivot 0.5 give -60,
    // so the rectangle ends at -60 + 50 = -10 from the parent's edge.
    _anchoredPosition[axis] = fromEnd ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    Changed();
}

// ---- Lookup ---------------------------------------------------------------------

RectTransform* RectTransform::Of(const Component& component) { return Of(component.gameObject()); }
RectTransform* RectTransform::Of(const GameObject& object) { return object.GetComponent<RectTransform>(); }

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (RectTransform* rt = Of(object)) return *rt;
    return *object.AddComponent<RectTransform>();
}

}  // namespace kiln
