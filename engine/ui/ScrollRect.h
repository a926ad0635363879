#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

namespace kiln {

class RectTransform;

/// A scroll view: its content rectangle moves inside the viewport when
/// dragged or scrolled, along the enabled axes.
///
/// - A drag moves the content's anchoredPosition by the pointer's movement
///   in the viewport's local units (only along horizontal / vertical),
///   counted from where the drag began (past the drag threshold), so the
///   content does not jump when the drag starts.
/// - Clamped: the content never leaves the viewport (a content smaller than
///   the viewport stays at its start). Elastic: beyond the edges it moves at
///   a reduced rate while dragged and springs back (elasticity seconds) when
///   released. Unrestricted: no limit.
/// - With inertia, the content keeps the drag's velocity after release and
///   slows down by decelerationRate per second (0.135: to 13.5% in a second).
/// - A scroll wheel step moves it scrollSensitivity units (vertical: +y of
///   the wheel moves the content down, showing what is above).
/// - normalizedPosition: 0 at the left / bottom end, 1 at the right / top
///   end of the scrollable range; when the content fits in the viewport it
///   is 1 if the content's lower edge lies below the viewport's, else 0.
/// Movement, inertia and spring run in LateUpdate (unscaled time); drags are
/// applied in the drag event. Without a viewport, the ScrollRect's own
/// rectangle is the viewport. onValueChanged(normalizedPosition) is raised
/// whenever the ScrollRect moved the content. Only the left button (or a
/// touch) drags.
class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
    KILN_COMPONENT(ScrollRect, Behaviour);

public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect();
    ~ScrollRect() override;

    RectTransform* content() const;
    void SetContent(RectTransform* content);
    /// The viewport set, else the ScrollRect's own rectangle. A loan.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    bool horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    MovementType movementType() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }
    /// Seconds to spring back (Elastic).
    float elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool inertia() const { return _inertia; }
    void SetInertia(bool value) { _inertia = value; }
    float decelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = rate; }
    float scrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float value) { _scrollSensitivity = value; }
    /// Canvas units per second.
    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = Vector2::zero(); }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    UIEvent<Vector2>& onValueChanged() { return _onValueChanged; }
    bool isDragging() const { return _dragging; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<ScrollRect>& type);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds2D {
        Vector2 min, max;
    };
    /// The content's and viewport's rectangles in the viewport's local space.
    Bounds2D ContentBounds() const;
    Bounds2D ViewBounds() const;
    /// How far the content must move to be back inside the limits.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    bool LocalPointInViewport(const PointerEventData& eventData, Vector2& outLocal) const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 1.0f;
    UIEvent<Vector2> _onValueChanged;

    Vector2 _velocity;
    bool _dragging = false;
    bool _scrolling = false;
    Vector2 _pointerStartLocal;
    Vector2 _contentStartPosition;
    Vector2 _prevPosition;
};

}  // namespace kiln
