#pragma once

#include "engine/core/TypeInfo.h"

namespace kiln {
class GameObject;
}

namespace kiln::detail {

/// Writes a live hierarchy in the scene-file form, for copying it: objects in
/// depth-first child order with ids 1..n, every registered field of every
/// component through FieldInfo::write. References to objects and components
/// inside the hierarchy become {"ref": id, "component": "Type", "index": n};
/// references outside it stay {"instance": id}, so a copy points at the same
/// outside objects and assets. Only registered fields are copied.
class HierarchyWriter {
public:
    static Json Write(const GameObject& root);
};

}  // namespace kiln::detail
