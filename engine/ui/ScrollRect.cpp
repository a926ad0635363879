/*
 * Moves a content rectangle behind a viewport in response to drags, the wheel and its own
 * momentum. The handlers place the content at once and leave _dragging, _scrolling and _velocity
 * for LateUpdate, which then springs it back, lets it glide or measures the drag's speed. Limits
 * are worked out in the viewport's local space, with CalculateOffset giving the correction for a
 * planned move. Drag, wheel and glide end in SetContentAnchoredPosition, which locks disabled axes
 * and raises the event, while the normalised setters write the position themselves.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/UIEventCodec.h"
#include "engine/ui/detail/UiRegistration.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"

#include <cmath>

namespace kiln {

namespace {
// Gaps up to this size count as none, so rounding does not keep the spring running.
constexpr float kOffsetSlack = 0.001f;
constexpr float kRestSpeed = 1.0f;   // canvas units per second below which movement stops
}  // namespace

ScrollRect::ScrollRect() = default;
ScrollRect::~ScrollRect() = default;

// Drag state and velocity are not listed, since they mean something only while running.
void ScrollRect::Reflect(TypeBuilder<ScrollRect>& type) {
    type.Field("content", &ScrollRect::_content)
        .Field("viewport", &ScrollRect::_viewport)
        .Field("horizontal", &ScrollRect::_horizontal)
        .Field("vertical", &ScrollRect::_vertical)
        .Field("movementType", &ScrollRect::_movementType)
        .Field("elasticity", &ScrollRect::_elasticity)
        .Field("inertia", &ScrollRect::_inertia)
        .Field("decelerationRate", &ScrollRect::_decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::_scrollSensitivity)
        .Field("onValueChanged", &ScrollRect::_onValueChanged);
}

RectTransform* ScrollRect::content() const { return _content.Get(); }
void ScrollRect::SetContent(RectTransform* content) { _content = content; }

// Without an assigned viewport the scroll object's own rectangle serves, so the result is never
// null.
RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return &RectTransform::Ensure(gameObject());
}

void ScrollRect::SetViewport(RectTransform* viewport) { _viewport = viewport; }

// ---- Bounds -------------------------------------------------------------------

ScrollRect::Bounds2D ScrollRect::ViewBounds() const {
    const Rect r = viewport()->rect();
    return {r.min(), r.max()};
}

// Content corners go through world space into the viewport's, and their bounding box is taken, so
// scaled or rotated content is measured as it is seen. Without content the result is empty.
ScrollRect::Bounds2D ScrollRect::ContentBounds() const {
    const RectTransform* c = _content.Get();
    if (!c) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Transform& view = viewport()->transform();
    Vector2 min = view.InverseTransformPoint(corners[0]).ToVector2();
    Vector2 max = min;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p = view.InverseTransformPoint(corners[i]).ToVector2();
        min = Vector2::Min(min, p);
        max = Vector2::Max(max, p);
    }
    // A content smaller than the view counts as view-sized around its pivot,
    // so it rests at its start instead of floating.
    const Bounds2D viewBounds = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        // For a view 300 high, content 100 high and pivot y 1, the excess of 200 is all added
        // below and the top edge stays where it is.
        const float excess = (viewBounds.max[axis] - viewBounds.min[axis]) - (max[axis] - min[axis]);
        if (excess <= 0.0f) continue;
        const float pivot = c->pivot()[axis];
        min[axis] -= excess * pivot;
        max[axis] += excess * (1.0f - pivot);
    }
    return {min, max};
}

// Returns what must be added after moving by delta to bring the content back to the view's edge,
// or zero on an axis that fits or is disabled. For a view 0 to 100 and content 0 to 300, delta 20
// puts the content at 20 to 320, and the offset is -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (_movementType == MovementType::Unrestricted || !_content) return offset;
    const Bounds2D view = ViewBounds();
    Bounds2D content = ContentBounds();
    const bool enabled[2] = {_horizontal, _vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        content.min[axis] += delta[axis];
        content.max[axis] += delta[axis];
        const float maxOffset = view.max[axis] - content.max[axis];
        const float minOffset = view.min[axis] - content.min[axis];
        // Horizontal keeps the left edge first, vertical the top edge.
        if (axis == 0) {
            if (minOffset < -kOffsetSlack) offset[axis] = minOffset;
            else if (maxOffset > kOffsetSlack) offset[axis] = maxOffset;
        } else {
            if (maxOffset > kOffsetSlack) offset[axis] = maxOffset;
            else if (minOffset < -kOffsetSlack) offset[axis] = minOffset;
        }
    }
    return offset;
}

// Maps an overshoot to the smaller distance shown, which grows ever more slowly and stays below
// viewSize. An overshoot of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. An empty
// view returns zero before the division.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = _content.Get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    // The exact comparison keeps listeners from being called when nothing moved, for instance when
    // the only movement was on a locked axis.
    if (position.IsExactlyEqual(current)) return;
    c->SetAnchoredPosition(position);
    _onValueChanged.Invoke(normalizedPosition());
}

// ---- Normalised position ---------------------------------------------------------

float ScrollRect::NormalizedOnAxis(int axis) const {
    if (!_content) return 0.0f;
    const Bounds2D view = ViewBounds();
    const Bounds2D content = ContentBounds();
    const float contentSize = content.max[axis] - content.min[axis];
    const float viewSize = view.max[axis] - view.min[axis];
    // With nothing hidden the division would be by zero, so the answer is one end or the other.
    if (contentSize <= viewSize) return view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
    return (view.min[axis] - content.min[axis]) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    RectTransform* c = _content.Get();
    if (!c) return;
    const Bounds2D view = ViewBounds();
    const Bounds2D content = ContentBounds();
    const float hidden = (content.max[axis] - content.min[axis]) - (view.max[axis] - view.min[axis]);
    const float contentMin = view.min[axis] - value * hidden;
    Vector2 anchored = c->anchoredPosition();
    // The anchored position shifts by the distance the content's lower edge has to travel. With
    // the same view and content, value 0.5 wants that edge at -100 instead of -50, a shift of -50.
    const float target = anchored[axis] + contentMin - content.min[axis];
    if (std::fabs(anchored[axis] - target) <= 0.01f) return;
    anchored[axis] = target;
    c->SetAnchoredPosition(anchored);
    // Momentum on this axis is dropped, or the glide would carry the content away from the
    // position just set.
    _velocity[axis] = 0.0f;
    _onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

// The axes are set one after the other, so a change on both raises the event twice, first with the
// new x and the old y.
void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedOnAxis(position.x, 0);
    SetNormalizedOnAxis(position.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOnAxis(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 1); }

// ---- Events ---------------------------------------------------------------------

bool ScrollRect::LocalPointInViewport(const PointerEventData& eventData, Vector2& outLocal) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewport(), eventData.position,
                                                                    eventData.pressEventCamera(), outLocal);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    // Pressing alone stops a glide, before any drag has begun.
    _velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != 0 || !isActiveAndEnabled() || !_content) return;
    // A ray that misses the viewport's plane starts no drag, since there is no point to measure
    // from.
    if (!LocalPointInViewport(eventData, _pointerStartLocal)) return;
    _contentStartPosition = _content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != 0 || !isActiveAndEnabled() || !_content) return;
    Vector2 local;
    if (!LocalPointInViewport(eventData, local)) return;
    // Measured from the start of the drag, not from the last event, so the rubber correction of
    // one event does not build up in the next. The viewport's space is used because it does not
    // move with the content.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    const Vector2 offset = CalculateOffset(position - _content->anchoredPosition());
    // This puts the content exactly at the edge. Elastic then lets it stick out again by the
    // reduced distance: 100 too far in a view of 200 shows as about 43.
    position += offset;
    if (_movementType == MovementType::Elastic) {
        const Bounds2D view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], view.max[axis] - view.min[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    // The velocity stays, so LateUpdate carries the content on from the drag's last speed.
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !_content) return;
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1.0f;   // the wheel away from the user shows what is above
    // With one axis enabled the larger wheel component drives it, so a sideways wheel still
    // scrolls a vertical list.
    if (_vertical && !_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (_horizontal && !_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (eventData.IsScrolling()) _scrolling = true;
    Vector2 position = _content->anchoredPosition() + delta * _scrollSensitivity;
    // Only Clamped is corrected here; Elastic may overshoot and is pulled back by LateUpdate.
    if (_movementType == MovementType::Clamped) position += CalculateOffset(position - _content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    // A drag left open would otherwise go on with old start values once the component is enabled
    // again.
    _dragging = false;
    _scrolling = false;
    _velocity = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = _content.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero());
    // A held drag owns the position, so springing and gliding wait for its end. Otherwise they run
    // while the content is past a limit or still has speed.
    if (!_dragging && dt > 0.0f && (!offset.IsExactlyEqual(Vector2::zero()) || !_velocity.IsExactlyEqual(Vector2::zero()))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                // Frames with wheel input use three times the smoothing time, so the spring
                // resists the wheel less.
                const float smoothTime = _scrolling ? _elasticity * 3.0f : _elasticity;
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime,
                                                   Mathf::Infinity, dt);
                if (std::fabs(speed) < kRestSpeed) speed = 0.0f;
                _velocity[axis] = speed;
            } else if (_inertia) {
                // The rate is the share of speed left after one second, whatever the frame length:
                // with rate 0.25, two frames of 0.5 s each halve the speed.
                _velocity[axis] *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity[axis]) < kRestSpeed) _velocity[axis] = 0.0f;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        // A glide can run past the limit within one frame, so Clamped cuts the step back to the
        // edge.
        if (_movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia && dt > 0.0f) {
        const Vector2 newVelocity = (c->anchoredPosition() - _prevPosition) / dt;
        // The drag's speed is blended in gradually, by 0.2 at a frame time of 0.02 s, so one
        // uneven frame does not decide the release speed, and holding still before letting go lets
        // it fade.
        _velocity = Vector2::Lerp(_velocity, newVelocity, dt * 10.0f);
    }
    // Stored last, after the speed measurement has used the previous frame's value; it is kept up
    // without a drag too, so a new one starts from a recent position.
    _prevPosition = c->anchoredPosition();
    _scrolling = false;
}

void detail::RegisterScrollRect() {
    RegisterEnum<ScrollRect::MovementType>("ScrollRect.MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
}

}  // namespace kiln
