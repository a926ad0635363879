#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class GameObject;
class GraphicRaycaster;

/// One hit of a canvas raycast (EventSystem::RaycastAll, topmost first).
struct RaycastResult {
    Ref<GameObject> gameObject;           // the graphic's object
    Ref<GraphicRaycaster> module;         // the raycaster that found it
    float distance = 0.0f;                // along the camera ray; 0 for overlays
    int sortingOrder = 0;                 // of the graphic's sorting canvas
    int depth = 0;                        // drawing order inside that canvas (higher on top)
    int index = 0;                        // position in the RaycastAll list
    Vector2 screenPosition;               // pixels, y = 0 at the bottom
    Vector3 worldPosition;                // the hit on the graphic's plane
    Vector3 worldNormal;                  // the graphic's facing (-forward)

    /// A hit whose object still lives.
    bool isValid() const;
    void Clear() { *this = RaycastResult(); }
};

}  // namespace kiln
