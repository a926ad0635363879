/*
 * Accepts or rejects raycasts by testing the screen point against the mask's own rectangle, which
 * Awake ensures exists.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

Mask::Mask() = default;
Mask::~Mask() = default;

void Mask::Reflect(TypeBuilder<Mask>& type) { type.Field("showMaskGraphic", &Mask::_showMaskGraphic); }

void Mask::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& Mask::rectTransform() const { return RectTransform::Ensure(gameObject()); }

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // True means no objection, so a disabled mask leaves the hit alone.
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

}  // namespace kiln
