#pragma once

#include "engine/render/Mesh.h"

namespace kiln::detail {

/// Fills `mesh` (readable, one sub-mesh) with the built-in shape and names it
/// after the shape ("Cube"). Sizes and facing as PrimitiveType documents.
void BuildPrimitive(PrimitiveType type, Mesh& mesh);

/// The shape's name ("Sphere", "Cube", ...); "Primitive" for other values.
const char* PrimitiveName(PrimitiveType type);

}  // namespace kiln::detail
