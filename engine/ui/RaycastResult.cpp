/*
 * A raycast hit counts as valid while its object reference still resolves.
 */
#include "engine/ui/RaycastResult.h"

#include "engine/core/GameObject.h"
#include "engine/ui/GraphicRaycaster.h"

namespace kiln {

bool RaycastResult::isValid() const { return static_cast<bool>(gameObject); }

}  // namespace kiln
