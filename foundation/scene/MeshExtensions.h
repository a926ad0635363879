#pragma once

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Camera;
class GameObject;
class Transform;
}  // namespace kiln

/// The drawing and mesh-bounds members of the helper family `Extensions`:
/// drawing an object's meshes for one frame somewhere else, and the box
/// around an object's meshes in its own space. Main thread only.
namespace Extensions {

/// Draws every mesh of targ and its active descendants for this frame
/// through Graphics::DrawMesh, as if targ stood at `matrix` (the meshes keep
/// their places relative to targ):
///  1. Mesh renderers are taken last found first (GetComponentsInChildren
///     order, reversed), each with its object's mesh filter's mesh; each
///     sub-mesh, from the last to the first, is drawn with matrix x (targ's
///     world-to-local x the renderer's local-to-world) and the renderer's
///     material of the same index, on `layer`, or on the renderer object's
///     own layer when layer is -1, for `camera` only (or every camera when
///     it is nullptr).
///  2. Then skinned mesh renderers, last found first, the same way with the
///     renderer's shared mesh (the bind-pose shape, not the skinned one),
///     but always on the renderer object's own layer and for every camera:
///     `camera` and `layer` do not apply to them.
/// A renderer without a mesh is skipped; a sub-mesh without a material (the
/// renderer has fewer materials than its mesh has sub-meshes) is skipped
/// with one error naming the object. The renderers' enabled flags do not
/// matter. An absent targ throws std::invalid_argument before anything is
/// drawn (a programming error).
void Draw(const kiln::GameObject* targ, const kiln::Matrix4x4& matrix, kiln::Camera* camera, int layer);
/// The same at the transform's local-to-world matrix.
void Draw(const kiln::GameObject* targ, const kiln::Transform& transform, kiln::Camera* camera, int layer);
/// The same at TRS(position, rotation, scale).
void Draw(const kiln::GameObject* targ, kiln::Vector3 position, kiln::Quaternion rotation, kiln::Vector3 scale,
          kiln::Camera* camera, int layer);

/// The box in targ's local space that holds the origin and the mesh bounds
/// of every mesh filter on targ and its active descendants, each brought
/// into targ's space (TransformBounds with targ's world-to-local x the
/// filter's local-to-world). Filters without a mesh add nothing; without
/// any, the zero box at the origin.
kiln::Bounds GetLocalMeshBounds(const kiln::GameObject& targ);

}  // namespace Extensions
