#pragma once

#include "engine/ui/RaycastResult.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

#include <vector>

namespace kiln {

class Camera;
class GameObject;

/// One pointer (a finger, or a mouse button) as the input module tracks it,
/// and the argument of every event handler. The module keeps one per
/// pointer across frames; handlers get it by reference for the call only.
struct PointerEventData {
    /// Pointer ids of the mouse buttons; touches use their finger id (>= 0).
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    int pointerId = kMouseLeftId;
    Vector2 position;                     // pixels, y = 0 at the bottom
    Vector2 delta;                        // pixels moved since the previous frame
    Vector2 pressPosition;                // where the current press began
    int button = 0;                       // 0 left (and touches), 1 right, 2 middle
    int clickCount = 0;                   // 1, 2 ... for quick repeated clicks on one object
    float clickTime = 0.0f;               // unscaled time of the last press
    bool dragging = false;
    bool useDragThreshold = true;         // a handler of OnInitializePotentialDrag may clear it
    bool eligibleForClick = false;        // true from press until a drag starts or release
    Vector2 scrollDelta;                  // wheel steps this frame, +y away from the user
    Ref<GameObject> pointerEnter;         // the object under the pointer that took enter
    Ref<GameObject> pointerPress;         // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;      // the object hit at press time
    Ref<GameObject> lastPress;            // the previous press target (for click counts)
    Ref<GameObject> pointerDrag;          // the drag handler found at press time
    RaycastResult pointerCurrentRaycast;  // the topmost hit this frame
    RaycastResult pointerPressRaycast;    // the topmost hit at press time
    std::vector<Ref<GameObject>> hovered; // the entered object and its ancestors
    bool used = false;                    // a handler marked the event as used

    /// The event camera of the current / press raycast's canvas (nullptr
    /// for overlays or no hit). A loan.
    const Camera* enterEventCamera() const;
    const Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
    void Use() { used = true; }
    void Reset() { used = false; }
};

}  // namespace kiln
