#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>

namespace kiln {

class Camera;
class Canvas;
class RectTransform;

/// Base of every drawn canvas element (Image, Text, SdfText): a colour, a
/// rectangle (the object's RectTransform, added in Awake when missing) and
/// whether it takes raycasts.
///
/// A graphic is drawn, and can be hit, when it is enabled on an active object
/// under an enabled canvas, and every Canvas between it and its root canvas is
/// enabled. Drawing comes with the renderer; what it would draw is exposed
/// here (colour, inherited alpha, drawing depth) so that tests and the
/// renderer read one truth. Main thread only.
class Graphic : public Behaviour {
    KILN_COMPONENT(Graphic, Behaviour);

public:
    ~Graphic() override;

    Color color() const { return _color; }
    virtual void SetColor(Color colour);
    /// Whether raycasts (and so pointer events) can stop on this graphic.
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    /// The nearest Canvas on this object or above (enabled or not), or
    /// nullptr. A loan.
    Canvas* canvas() const;
    /// The element's RectTransform (added when missing).
    RectTransform& rectTransform() const;

    /// Drawn as described above.
    bool IsDrawn() const;
    /// The colour's alpha times the CanvasGroups' (CanvasGroup::EffectiveAlpha).
    float inheritedAlpha() const;
    /// Position in its sorting canvas' drawing order (0 first, drawn
    /// underneath), or -1 when not drawn. Walks the canvas: a query, not a
    /// per-frame call.
    int depth() const;

    /// Whether a raycast at the screen point stops here: the point is on the
    /// rectangle and every enabled ICanvasRaycastFilter on this object and
    /// its ancestors lets it through (masks contain it, canvas groups block
    /// raycasts; a group with ignoreParentGroups ends the group checks, an
    /// overriding nested canvas does not end the mask checks). Subclasses may
    /// narrow it further.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    /// Marks the geometry as changed for the renderer.
    void SetVerticesDirty() { ++_dirtyCount; }
    std::uint32_t dirtyCount() const { return _dirtyCount; }
    /// Sizes the element to its content (sprite, text), where it has one.
    virtual void SetNativeSize() {}

    static void Reflect(TypeBuilder<Graphic>& type);

protected:
    Graphic();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color = Color::white();
    bool _raycastTarget = true;
    std::uint32_t _dirtyCount = 0;
};

}  // namespace kiln
