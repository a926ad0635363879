/*
 * Gives a canvas its scale, pixel area, cameras and sorting owner, and places a root canvas in the
 * world. Nested canvases take scale, area and camera from the root, found by walking up through
 * parentCanvas; sorting alone can stop earlier on the way. PlaceRoot combines these values into a
 * transform. While enabled, a canvas is listed in UiRegistry, which is where allCanvases reads
 * from.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiRegistration.h"
#include "engine/ui/detail/UiRegistry.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/EngineContext.h"

#include <cmath>

namespace kiln {

namespace {
Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::_renderMode)
        .Field("sortingOrder", &Canvas::_sortingOrder)
        .Field("overrideSorting", &Canvas::_overrideSorting)
        .Field("worldCamera", &Canvas::_worldCamera)
        .Field("planeDistance", &Canvas::_planeDistance)
        .Field("scaleFactor", &Canvas::_scaleFactor)
        .Field("referencePixelsPerUnit", &Canvas::_referencePixelsPerUnit);
}

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
    // A raycaster that is already on the object is kept, with whatever settings it has.
    if (!GetComponent<GraphicRaycaster>()) gameObject().AddComponent<GraphicRaycaster>();
}

void Canvas::OnEnable() {
    detail::UiRegistry::Get().canvases.Add(this);
    rectTransform().SyncSubtree();
}
void Canvas::OnDisable() { detail::UiRegistry::Get().canvases.Remove(this); }

void Canvas::SetRenderMode(RenderMode mode) {
    // The mode feeds scaleFactor and pixelRect, so it is stored before the subtree is synced.
    _renderMode = mode;
    rectTransform().SyncSubtree();
}

int Canvas::sortingOrder() const { return _sortingOrder; }
Camera* Canvas::worldCamera() const { return _worldCamera.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { _worldCamera = camera; }

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (_renderMode == RenderMode::WorldSpace) return 1.0f;
    // An enabled CanvasScaler wins over the stored factor, so SetScaleFactor shows no effect until
    // the scaler is disabled or removed.
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScaleFactor(pixelRect().size());
    return _scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // ScaledSize divides by the factor, so zero must not get in. NaN fails the first test and
    // infinity the second; the old value then stays.
    if (!KILN_ASSERT(factor > 0.0f && std::isfinite(factor), "give the canvas a positive, finite scale factor")) return;
    _scaleFactor = factor;
}

Canvas* Canvas::parentCanvas() const {
    // The search starts at the parent object, otherwise a canvas would find itself and rootCanvas
    // would never end.
    GameObject* parent = gameObject().ParentObject();
    return parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* canvas = this;
    while (const Canvas* parent = canvas->parentCanvas()) canvas = parent;
    return const_cast<Canvas*>(canvas);
}

Canvas* Canvas::sortingCanvas() const {
    const Canvas* canvas = this;
    // Stops at the nearest canvas that overrides sorting, or at the root whether it overrides or
    // not. With C inside B inside root A, where only B overrides, C and B both give B, and A gives
    // A.
    while (!canvas->_overrideSorting) {
        const Canvas* parent = canvas->parentCanvas();
        if (!parent) break;
        canvas = parent;
    }
    return const_cast<Canvas*>(canvas);
}

bool Canvas::isScreenOverlay() const {
    const Canvas* root = rootCanvas();
    // Camera mode without a live camera counts as overlay; pixelRect and PlaceRoot fall back to
    // the screen in the same case.
    return root->_renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->_renderMode == RenderMode::ScreenSpaceCamera && !root->_worldCamera);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->_renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        // May be null, so callers have to handle a missing camera in this mode as well as in
        // overlay mode.
        case RenderMode::ScreenSpaceCamera: return root->_worldCamera.Get();
        case RenderMode::WorldSpace:
            if (Camera* camera = root->_worldCamera.Get()) return camera;
            return Camera::main();
    }
    return nullptr;
}

Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    if (root->_renderMode == RenderMode::WorldSpace) return Rect();
    if (root->_renderMode == RenderMode::ScreenSpaceCamera)
        if (const Camera* camera = root->_worldCamera.Get()) return camera->pixelRect();
    return Rect(Vector2::zero(), ScreenSize());
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Ensure(gameObject()); }

// A 1920 x 1080 pixel area at scale factor 2 gives a canvas of 960 x 540 units.
Vector2 Canvas::ScaledSize() const { return pixelRect().size() / scaleFactor(); }

// Reads this canvas's own mode and camera rather than the root's, so it belongs on a root canvas.
void Canvas::PlaceRoot() const {
    Transform& t = transform();
    const float scale = scaleFactor();
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    float worldScale = scale;
    const Camera* camera = _renderMode == RenderMode::ScreenSpaceCamera ? _worldCamera.Get() : nullptr;
    if (camera) {
        const Transform& eye = camera->transform();
        const Rect pixels = camera->pixelRect();
        // The camera's view at planeDistance is worldHeight high; the canvas
        // is pixels.height / scale units high.
        const float worldHeight = camera->orthographic()
                                      ? 2.0f * camera->orthographicSize()
                                      : 2.0f * _planeDistance * std::tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        position = eye.position() + eye.forward() * _planeDistance;
        rotation = eye.rotation();
        // With an orthographic size of 5 the view is 10 world units high. At 1080 pixels and scale
        // 2 the canvas is 540 units high, and 10 * 2 / 1080 = 0.0185 per unit makes it fill those
        // 10. A camera area without height would divide by zero, so it gets 1.
        worldScale = pixels.height > 0.0f ? worldHeight * scale / pixels.height : 1.0f;
    } else {
        const Vector2 screen = ScreenSize();
        // Without a camera one world unit is one pixel: a 1920 x 1080 screen puts the centre at
        // (960, 540, 0), and the scale is the plain scale factor.
        position = Vector3(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    }
    // Each part is written only when it differs, so placing an unchanged canvas again leaves its
    // transform untouched. Scale is compared exactly, so even a tiny change gets through.
    if (t.position() != position) t.SetPosition(position);
    if (t.rotation() != rotation) t.SetRotation(rotation);
    const Vector3 scale3(worldScale, worldScale, worldScale);
    if (!t.localScale().IsExactlyEqual(scale3)) t.SetLocalScale(scale3);
}

void Canvas::ForceUpdateCanvases() { detail::RunCanvasPass(true); }

std::vector<Canvas*> Canvas::allCanvases() { return detail::UiRegistry::Get().canvases.Live(); }

Event<>& Canvas::willRenderCanvases() {
    // The static is only the slot; the event is fetched through it on each call, so callers should
    // not hold the reference across a change of engine context.
    static ContextSlot<Event<>> event;
    return event.Get();
}

void detail::RegisterCanvas() {
    // The numbers have to agree with the enumerators of Canvas::RenderMode.
    RegisterEnum<Canvas::RenderMode>("Canvas.RenderMode",
                                     {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
}

}  // namespace kiln
