#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace course_detail {

/// Whether `node` counts as active, judged from `root` down: while an object
/// is being activated its children are not yet flagged active in the
/// hierarchy, so a lookup during that activation reads each object's own flag
/// from the node up to `root`. A node outside `root`'s subtree is judged up to
/// its own top.
inline bool IsActiveBelow(const kiln::Transform& node, const kiln::Transform& root) {
    for (const kiln::Transform* t = &node; t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
        if (t == &root) return true;
    }
    return true;
}

}  // namespace course_detail
