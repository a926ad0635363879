/*
 * Finds what to draw through the object's MeshFilter, and derives the world bounds from that mesh
 * and the transform.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/detail/BoundsMath.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kiln {

// Looks the filter up on each call, so swapping its mesh needs no notice here.
Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* mesh = drawnMesh();
    if (!mesh) return Bounds(transform().position(), Vector3::zero());
    return detail::TransformAabb(transform().localToWorldMatrix(), mesh->bounds());
}

}  // namespace kiln
