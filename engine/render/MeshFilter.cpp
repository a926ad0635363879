/*
 * Holds the mesh through a Ref handle and publishes it to scene files under the key "sharedMesh".
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& type) { type.Field("sharedMesh", &MeshFilter::_mesh); }

Mesh* MeshFilter::sharedMesh() const { return _mesh.Get(); }

void MeshFilter::SetSharedMesh(Mesh* mesh) { _mesh = mesh; }

}  // namespace kiln
