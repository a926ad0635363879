#pragma once

#include "engine/render/Renderer.h"

namespace kiln {

/// Draws the mesh of the MeshFilter on the same object, placed by the
/// object's transform. Without a filter, or with a filter that names no
/// mesh, it draws nothing and its bounds are a zero box at the object's
/// position. See Renderer for materials, property blocks and visibility.
class MeshRenderer final : public Renderer {
    KILN_COMPONENT(MeshRenderer, Renderer);

public:
    MeshRenderer() = default;

    /// The mesh's bounds moved into the world: the axis-aligned box around
    /// the mesh's box under the object's local-to-world matrix.
    Bounds bounds() const override;
    Mesh* drawnMesh() const override;
};

}  // namespace kiln
