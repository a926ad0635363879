/*
 * Converts between screen pixels and an element's plane by casting a ray through the pixel,
 * meeting the plane and going into local space. The local-point and containment tests build on the
 * world-point one, so they share its sync step and its misses. A null camera makes world x and y
 * equal to screen pixels.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"
#include "engine/core/math/Plane.h"
#include "engine/render/Camera.h"

namespace kiln::RectTransformUtility {

namespace {
// An overlay element whose plane lies at z below this is behind the ray's start and cannot be hit.
constexpr float kOverlayRayStart = -1000.0f;
}

Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera) return camera->ScreenPointToRay(Vector3(screenPoint));
    return Ray(Vector3(screenPoint.x, screenPoint.y, kOverlayRayStart), Vector3::forward());
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint) {
    worldPoint = Vector3::zero();
    // Layout is written first, because the plane is built from the Transform's position, which is
    // the element's pivot.
    rect.SyncChain();
    const Transform& t = rect.transform();
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Plane plane(t.forward(), t.position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    localPoint = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = rect.transform().InverseTransformPoint(world).ToVector2();
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // The test runs in local space, so rotation and scale of the element are already accounted
    // for.
    return rect.rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return worldPoint.ToVector2();
    return camera->WorldToScreenPoint(worldPoint).ToVector2();
}

Rect GetScreenRect(const RectTransform& rect, const Camera* camera) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    // Rotation or perspective can make any corner the extreme one, so all four are compared. A
    // square of side 100 turned by 45 degrees about z covers a box of about 141.
    Vector2 min = WorldToScreenPoint(camera, corners[0]);
    Vector2 max = min;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p = WorldToScreenPoint(camera, corners[i]);
        min = Vector2::Min(min, p);
        max = Vector2::Max(max, p);
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

}  // namespace kiln::RectTransformUtility
