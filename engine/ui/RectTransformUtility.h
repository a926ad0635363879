#pragma once

#include "engine/core/math/Ray.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class Camera;
class RectTransform;

/// Conversions between screen points and canvas rectangles.
///
/// Screen points are pixels with y = 0 at the bottom. `camera` is the camera
/// the canvas is seen through: nullptr for a screen-space overlay canvas,
/// whose world x and y are screen pixels (a ray straight along +z). For a
/// camera the ray is Camera::ScreenPointToRay. Allowed in any hook.
namespace RectTransformUtility {

/// The point where the screen ray meets the rectangle's plane, in world
/// space; false (and worldPoint zero) when the ray is parallel to the plane
/// or the plane lies behind the ray's origin.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector3& worldPoint);
/// The same point in the rectangle's local space (relative to its pivot, as
/// rect()); false as above, with localPoint zero.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
/// Whether the screen point falls on the rectangle: its lower and left
/// edges are inside, its upper and right edges outside (as Rect::Contains).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
/// A world point on the screen: pixels, y = 0 at the bottom (z dropped).
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
/// The screen rectangle covered by the element's world corners (their
/// bounding box), pixels with y = 0 at the bottom.
Rect GetScreenRect(const RectTransform& rect, const Camera* camera);
/// The ray through the screen point (see above): for the overlay it starts
/// at z = -1000 and runs along +z.
Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);

}  // namespace RectTransformUtility

}  // namespace kiln
