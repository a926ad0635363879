/*
 * Looks up the event camera through the raycaster recorded in a hit, giving nullptr when that
 * reference yields none.
 */
#include "engine/ui/PointerEventData.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"

namespace kiln {

const Camera* PointerEventData::enterEventCamera() const {
    const GraphicRaycaster* module = pointerCurrentRaycast.module.Get();
    return module ? module->eventCamera() : nullptr;
}

const Camera* PointerEventData::pressEventCamera() const {
    // Uses the hit stored at press time, not the current one.
    const GraphicRaycaster* module = pointerPressRaycast.module.Get();
    return module ? module->eventCamera() : nullptr;
}

}  // namespace kiln
