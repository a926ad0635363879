#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kiln {

class Mesh;

/// Names the mesh that the MeshRenderer on the same object draws. The mesh
/// is shared, not owned: changing it changes every object that names it.
/// Scene files set it as the field "sharedMesh" ({"asset": "PATH"}).
class MeshFilter final : public Component {
    KILN_COMPONENT(MeshFilter, Component);

public:
    MeshFilter() = default;

    /// nullptr when unset or destroyed. A loan for the current block.
    Mesh* sharedMesh() const;
    void SetSharedMesh(Mesh* mesh);

    static void Reflect(TypeBuilder<MeshFilter>& type);

private:
    Ref<Mesh> _mesh;
};

}  // namespace kiln
