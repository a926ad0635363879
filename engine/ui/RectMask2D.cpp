/*
 * Lets a raycast through only where the screen point, taken into the rectangle's local space,
 * falls inside the rectangle less its padding.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

RectMask2D::RectMask2D() = default;
RectMask2D::~RectMask2D() = default;

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& type) { type.Field("padding", &RectMask2D::_padding); }

void RectMask2D::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& RectMask2D::rectTransform() const { return RectTransform::Ensure(gameObject()); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return true;
    Vector2 local;
    // A ray that misses the rectangle's plane counts as outside the clip.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera, local))
        return false;
    Rect clip = rectTransform().rect();
    // A rectangle from x 0 to 100 with padding.x 10 accepts local x from 10; negative padding
    // widens the clip.
    clip = Rect::MinMaxRect(clip.xMin() + _padding.x, clip.yMin() + _padding.y, clip.xMax() - _padding.z,
                            clip.yMax() - _padding.w);
    return clip.Contains(local);
}

}  // namespace kiln
