#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

#include <vector>

namespace kiln {

class Camera;
class RectTransform;

/// The root of a tree of canvas elements: where the tree is shown, in which
/// order it is drawn, and the frame pass that lays it out.
///
/// Where it is (root canvases; a nested canvas is laid out by its parent):
///  - ScreenSpaceOverlay: on top of every camera. World units are screen
///    pixels: the canvas sits at the screen's centre, its scale is
///    scaleFactor, and its rect is the screen size / scaleFactor.
///  - ScreenSpaceCamera: planeDistance in front of worldCamera, turned with it
///    and scaled so its rect (the camera's pixel size / scaleFactor) fills the
///    camera's view. Without a camera it behaves as an overlay.
///  - WorldSpace: where its own Transform puts it; its rect comes from its
///    own RectTransform.
/// Drawing order: root canvases by sortingOrder (higher on top; overlays above
/// all camera and world canvases; among camera canvases a deeper camera is on
/// top; equal orders: the canvas enabled later is on top), then inside a
/// canvas depth-first in hierarchy order (later siblings on top). A nested
/// canvas with overrideSorting sorts as a canvas of its own; without it, it is
/// part of its parent's order. A disabled canvas draws nothing and takes no
/// raycasts.
///
/// The frame pass runs once per frame in the engine's Render phase (after
/// LateUpdate), and on demand in ForceUpdateCanvases:
///  1. willRenderCanvases listeners;
///  2. every enabled canvas places its root rectangle (screen size, scaler);
///  3. content size fitters and layout groups, horizontal then vertical, top
///     down through each canvas;
///  4. every RectTransform writes its Transform.
/// When nothing is drawn or recorded (headless, FrameRenderer's record off),
/// the frame's pass does steps 2-4 only for the root canvases an enabled
/// event system can hit test (an enabled GraphicRaycaster under them);
/// ForceUpdateCanvases always does them for every canvas.
/// Canvas awakes with a RectTransform and a GraphicRaycaster on its object
/// (each added when missing). Main thread only.
class Canvas final : public Behaviour {
    KILN_COMPONENT(Canvas, Behaviour);

public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    /// Drawing order among root canvases (and nested ones that override it).
    int sortingOrder() const;
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    /// The camera of a ScreenSpaceCamera canvas, and the event camera of a
    /// world-space one (Camera::main() when unset). Held as a Ref.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    /// World units in front of worldCamera (ScreenSpaceCamera); 100 by default.
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }
    /// Screen pixels per canvas unit: the CanvasScaler's value when one is
    /// enabled on this object, else the one set here (1 by default). Nested
    /// canvases report their root's; world-space canvases report 1.
    float scaleFactor() const;
    /// Values <= 0 or non-finite are refused (assert) and change nothing.
    void SetScaleFactor(float factor);
    /// Pixels of a sprite per canvas unit at scale factor 1; 100 by default.
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

    /// No Canvas on any ancestor object.
    bool isRootCanvas() const;
    /// The nearest Canvas on an ancestor object, or nullptr. A loan.
    Canvas* parentCanvas() const;
    /// The top-most Canvas above (or this one). A loan.
    Canvas* rootCanvas() const;
    /// The canvas this one sorts as: itself when root or overriding, else its
    /// parent canvas' sorting canvas. A loan.
    Canvas* sortingCanvas() const;
    /// Whether drawn as an overlay (ScreenSpaceOverlay, or ScreenSpaceCamera
    /// with no camera), judged at the root.
    bool isScreenOverlay() const;
    /// The camera events on this canvas are seen through: nullptr for
    /// overlays, worldCamera for camera canvases, worldCamera or Camera::main()
    /// for world-space ones (judged at the root). A loan.
    Camera* eventCamera() const;
    /// Screen pixels the root canvas covers: the screen, or the camera's
    /// pixel rectangle. Zero-size for world-space canvases.
    Rect pixelRect() const;
    /// The canvas' RectTransform (added when missing).
    RectTransform& rectTransform() const;

    /// Runs the frame pass (above) now.
    static void ForceUpdateCanvases();
    /// Enabled canvases on active objects, in the order they were enabled. A loan.
    static std::vector<Canvas*> allCanvases();
    /// Raised at step 1 of every frame pass; listeners may change layout.
    static Event<>& willRenderCanvases();

    static void Reflect(TypeBuilder<Canvas>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    /// Places the root Transform (steps 2 and 4 for this canvas' root).
    void PlaceRoot() const;
    /// The root canvas' unscaled size in canvas units.
    Vector2 ScaledSize() const;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    Ref<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
};

}  // namespace kiln
