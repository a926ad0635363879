#pragma once

#include "engine/core/Component.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class Canvas;

/// The layout rectangle of a canvas element. It sits beside the object's
/// Transform (add it with AddComponent<RectTransform>() or list it in a scene
/// file) and keeps the Transform's local x and y in step with its layout; z,
/// rotation and scale stay the Transform's own.
///
/// Geometry, in the parent rectangle's space (units: canvas units, which are
/// scaled screen pixels on screen-space canvases):
///  - the parent rectangle P is the rect() of the nearest ancestor object that
///    has a RectTransform; with none it is the screen, (0, 0, Screen::width,
///    Screen::height), except for a world-space canvas, whose parent is an
///    empty rectangle at the origin;
///  - the anchors pick two points of P: P.min + P.size * anchorMin and
///    P.min + P.size * anchorMax; the rectangle's size is their distance plus
///    sizeDelta; its pivot sits at anchoredPosition from the anchor point
///    Lerp(anchorMinPoint, anchorMaxPoint, pivot), and that pivot point is the
///    Transform's local position;
///  - offsetMin / offsetMax are the distances of the lower-left / upper-right
///    corners from the anchor points (another view of the same numbers).
/// Anchors and pivot are normalised (0..1 inside the parent or the rectangle;
/// other values are kept and work as extrapolation).
///
/// Keeping in step:
///  1. Every getter reads the current values: rect() and the corners follow a
///     change of the parent at once, with no frame stepped.
///  2. A setter writes this Transform's local position and those of the
///     RectTransforms below it.
///  3. Code that moves the Transform itself (SetLocalPosition, SetPosition,
///     SetParent keeping the world position) moves the anchored position with
///     it: the next read or layout pass adopts the new local position.
///  4. The canvas' frame pass (and Canvas::ForceUpdateCanvases) re-syncs every
///     element, e.g. after the screen size changed.
/// In scene and template files the RectTransform's fields win over the
/// Transform's position (x and y are rewritten from them when first read).
/// The root RectTransform of a screen-space canvas is driven by its canvas:
/// its size is the scaled screen, its anchors are (0, 0), its pivot is the
/// centre, and setters on it change nothing. Main thread only.
class RectTransform final : public Component {
    KILN_COMPONENT(RectTransform, Component);

public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin() const;
    void SetAnchorMin(Vector2 value);
    Vector2 anchorMax() const;
    void SetAnchorMax(Vector2 value);
    Vector2 pivot() const;
    /// Keeps the anchored position: the rectangle moves around the pivot.
    void SetPivot(Vector2 value);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    /// anchoredPosition with the Transform's local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);
    Vector2 sizeDelta() const;
    void SetSizeDelta(Vector2 value);
    Vector2 offsetMin() const;
    /// Moves the lower-left corner; the upper-right corner stays.
    void SetOffsetMin(Vector2 value);
    Vector2 offsetMax() const;
    /// Moves the upper-right corner; the lower-left corner stays.
    void SetOffsetMax(Vector2 value);

    /// The rectangle in local space: x, y are the lower-left corner relative
    /// to the pivot.
    Rect rect() const;
    /// Local-space corners: bottom-left, top-left, top-right, bottom-right (z 0).
    void GetLocalCorners(Vector3 outCorners[4]) const;
    /// The same corners through the Transform to world space.
    void GetWorldCorners(Vector3 outCorners[4]) const;

    /// Sets the size along one axis, keeping the anchors (sizeDelta adjusts
    /// for the anchor span).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors both anchor points on one edge of the parent and puts the
    /// rectangle `inset` in from that edge with `size` along that axis; the
    /// other axis is untouched.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The RectTransform this one is laid out in, or nullptr (see above).
    RectTransform* parentRectTransform() const;
    /// The parent rectangle P described above, in the parent's local space.
    Rect parentRect() const;

    /// The RectTransform on the component's object or on the object; nullptr
    /// when there is none.
    static RectTransform* Of(const Component& component);
    static RectTransform* Of(const GameObject& object);
    /// The object's RectTransform, added when it has none (never nullptr for
    /// a live object).
    static RectTransform& Ensure(GameObject& object);

    /// Writes the local positions of this element's ancestors, then its own
    /// (step 3 above included). The getters that need world values call it.
    void SyncChain() const;
    /// Writes this element's local position and those of every RectTransform
    /// below it.
    void SyncSubtree() const;
    /// The same, for a known parent rectangle (parentRect()).
    void SyncSubtreeIn(const Rect& parent) const;

    static void Reflect(TypeBuilder<RectTransform>& type);

private:
    friend class Canvas;

    /// The screen-space root canvas that drives this rectangle, or nullptr.
    Canvas* DrivingCanvas() const;
    Vector2 SizeIn(const Rect& parent) const;
    Vector2 PivotPointIn(const Rect& parent) const;
    /// rect() for a known parent rectangle.
    Rect RectIn(const Rect& parent) const;
    void AdoptExternalMove() const;
    void AdoptExternalMoveIn(const Rect& parent) const;
    void WriteLocalPositionIn(const Rect& parent) const;
    void Changed();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    // The anchored position is kept here and adopted from the Transform when
    // something else moved it (step 3): both are caches of one value.
    mutable Vector2 _anchoredPosition{};
    mutable Vector2 _writtenLocal{};   // the local x, y this component last wrote
    mutable bool _hasWritten = false;
};

}  // namespace kiln
