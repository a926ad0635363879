#pragma once

#include "engine/core/math/Vector2.h"

namespace kiln {

class Camera;

/// A component that may stop raycasts to the elements on its object and
/// below it (masks, canvas groups). Graphic::Raycast asks every enabled
/// filter on the graphic's object and its ancestors.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    /// Screen point in pixels, y = 0 at the bottom; camera nullptr for overlays.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace kiln
