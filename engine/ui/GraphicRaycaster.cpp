/*
 * Collects the graphics of one canvas under the pointer and appends them, topmost first, to a
 * shared result list. Raycast rejects unusable canvases and off-screen points, brings the layout
 * up to date, then filters the drawn graphics by owner, facing, shape and distance. Enabling and
 * disabling keep the component in a registry, from which allRaycasters lists the live ones.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/UiRegistration.h"
#include "engine/ui/detail/UiRegistry.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Plane.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace kiln {

namespace {
// How far along the ray canvas hits may lie before scene geometry stops them.
float BlockingDistance(GraphicRaycaster::BlockingObjects blocking, const Camera* camera, const Ray& ray) {
    using Blocking = GraphicRaycaster::BlockingObjects;
    // Infinity means nothing blocks. Overlay canvases have no camera and so skip the physics
    // query.
    if (!camera || (blocking != Blocking::ThreeD && blocking != Blocking::All)) return Mathf::Infinity;
    RaycastHit hit;
    // The ray is the one later used for the graphics, so both distances can be compared directly.
    if (!Physics::Raycast(ray, hit, camera->farClipPlane(), camera->cullingMask())) return Mathf::Infinity;
    return hit.distance;
}

bool OnScreen(Vector2 point, const Camera* camera) {
    if (camera) return camera->pixelRect().Contains(point);
    return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())).Contains(point);
}
}  // namespace

GraphicRaycaster::GraphicRaycaster() = default;
GraphicRaycaster::~GraphicRaycaster() = default;

void GraphicRaycaster::Reflect(TypeBuilder<GraphicRaycaster>& type) {
    type.Field("ignoreReversedGraphics", &GraphicRaycaster::_ignoreReversedGraphics)
        .Field("blockingObjects", &GraphicRaycaster::_blockingObjects);
}

void GraphicRaycaster::OnEnable() { detail::UiRegistry::Get().raycasters.Add(this); }
void GraphicRaycaster::OnDisable() { detail::UiRegistry::Get().raycasters.Remove(this); }

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    const Canvas* own = canvas();
    if (!isActiveAndEnabled() || !own || !own->isActiveAndEnabled()) return;
    const Camera* camera = eventCamera();
    if (!camera && !own->isScreenOverlay()) return;   // a world-space canvas nobody looks at
    const Vector2 point = eventData.position;
    if (!OnScreen(point, camera)) return;
    const Ray ray = RectTransformUtility::ScreenPointToRay(camera, point);
    const float blockedAt = BlockingDistance(_blockingObjects, camera, ray);
    // Without a camera the view is taken to look along the world's forward axis.
    const Vector3 facing = camera ? camera->transform().forward() : Vector3::forward();
    // Depth and sorting order come from the sorting canvas, which may be an ancestor of this one,
    // so that nested canvases share one numbering.
    const Canvas& sorting = *own->sortingCanvas();
    // Syncing starts at the root because a rectangle can depend on those above it. It must come
    // before the suppression below, which would otherwise leave stale rectangles for the hit
    // tests. When a caller has already suppressed syncing, this pass is skipped.
    if (!detail::UiRegistry::Get().syncSuppressed) own->rootCanvas()->rectTransform().SyncSubtree();
    const detail::SyncSuppression synced;   // the canvas is in step: its graphics need not check again

    std::vector<RaycastResult> hits;
    detail::ForEachDrawnGraphic(sorting, [&](Graphic& graphic, int depth, const Canvas& nearest) {
        // The walk also covers nested canvases; their graphics are left to the raycasters on those
        // canvases, so none is reported twice.
        if (&nearest != own || !graphic.raycastTarget()) return;
        const Transform& t = graphic.transform();
        // A dot product of zero is an edge-on graphic, which is skipped along with those turned
        // away.
        if (_ignoreReversedGraphics && Vector3::Dot(facing, t.forward()) <= 0.0f) return;
        if (!graphic.Raycast(point, camera)) return;
        float distance = 0.0f;
        if (!Plane(t.forward(), t.position()).Raycast(ray, distance)) return;
        // A tie goes to the scene: with a collider at 5, a graphic at 5 is dropped and one at 4.9
        // is kept.
        if (distance >= blockedAt) return;
        RaycastResult hit;
        hit.gameObject = &graphic.gameObject();
        hit.module = const_cast<GraphicRaycaster*>(this);
        // Overlay hits report zero, although the plane distance is still used for the world
        // position.
        hit.distance = camera ? distance : 0.0f;
        hit.sortingOrder = sorting.sortingOrder();
        hit.depth = depth;
        hit.screenPosition = point;
        hit.worldPosition = ray.GetPoint(distance);
        // A graphic's front looks against its forward axis, hence the minus sign.
        hit.worldNormal = -t.forward();
        hits.push_back(hit);
    });
    // Higher depth is drawn later and so lies on top: depths 0, 3, 1 come out as 3, 1, 0. Only
    // this canvas' hits are sorted; results already in the list keep their place.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    results.insert(results.end(), hits.begin(), hits.end());
}

std::vector<GraphicRaycaster*> GraphicRaycaster::allRaycasters() { return detail::UiRegistry::Get().raycasters.Live(); }

void detail::RegisterGraphicRaycaster() {
    // The numbers must match the enumerator values in the header.
    RegisterEnum<GraphicRaycaster::BlockingObjects>("GraphicRaycaster.BlockingObjects",
                                                    {{"None", 0}, {"TwoD", 1}, {"ThreeD", 2}, {"All", 3}});
}

}  // namespace kiln
