#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiln {

class Mesh;
class Transform;

/// Draws a mesh bent by bones: the renderer of an articulated model whose
/// bones are child transforms posed by clips and by code. See Renderer for
/// materials, property blocks and visibility.
///
/// Skinning, on the CPU, whenever the frame renderer (or bounds, or
/// BakeMesh) asks for the mesh:
///  1. for each bone i, M_i = this object's world-to-local x bone i's
///     local-to-world x the mesh's bind pose i;
///  2. when the mesh, its version and every M_i are as last time, the baked
///     mesh is kept as it is (its version does not move), so a frame with
///     several cameras, or a model standing still, skins at most once;
///  3. otherwise each vertex becomes sum w_k M_k v over its bone weights
///     (weights divided by their sum; a vertex whose weights are all 0
///     keeps its place), each normal likewise without the translation and
///     renormalised, into a mesh this renderer owns. The frame renderer
///     draws that mesh at this object's local-to-world matrix, so the
///     vertices land where the bones put them.
///
/// Drawn rigidly instead (the shared mesh itself, at this object's
/// transform, like a MeshRenderer) when the shared mesh has no bone weights
/// for its vertices or no bind poses, or when the bone list is shorter than
/// the bind poses or one of those bones is absent (destroyed or unset).
///
/// With updateWhenOffscreen false (the default) and localBounds set, a
/// renderer that no enabled camera sees keeps its last baked mesh instead of
/// skinning; without localBounds the visibility is not known before
/// skinning, so it always skins.
///
/// The rootBone is kept for scene files and callers; it does not change the
/// skinning. Scene files set "sharedMesh" ({"asset": "PATH"}), "bones" (a
/// list of transform references), "rootBone", "updateWhenOffscreen" and
/// "localBounds" ({"center": [x, y, z], "extents": [x, y, z]}) besides the
/// Renderer fields. Main thread only.
class SkinnedMeshRenderer final : public Renderer {
    KILN_COMPONENT(SkinnedMeshRenderer, Renderer);

public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    /// The mesh as authored (with its bind pose shape); nullptr when unset
    /// or destroyed. A loan.
    Mesh* sharedMesh() const;
    void SetSharedMesh(Mesh* mesh);
    /// One transform per bind pose, in the mesh's bone order; destroyed ones
    /// read as nullptr. Loans.
    std::vector<Transform*> bones() const;
    void SetBones(const std::vector<Transform*>& bones);
    Transform* rootBone() const;
    void SetRootBone(Transform* bone);
    bool updateWhenOffscreen() const { return _updateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value) { _updateWhenOffscreen = value; }
    /// A box in this object's local space around the deformed mesh; counts
    /// as set while its size is not zero (the default is unset).
    const Bounds& localBounds() const { return _localBounds; }
    void SetLocalBounds(const Bounds& bounds) { _localBounds = bounds; }

    /// Writes the mesh as it would be drawn now (skinned, in this object's
    /// local space, or the shared mesh's data when drawn rigidly) into
    /// `out`: vertices, normals, uv, colours, sub-meshes and bounds, with no
    /// skinning data. Skins even when off screen. No shared mesh clears
    /// `out`. Baking into the shared mesh itself is a programming error.
    void BakeMesh(Mesh& out);

    /// localBounds moved into the world when set, else the drawn mesh's
    /// bounds moved into the world (a zero box at the object's position
    /// without a shared mesh).
    Bounds bounds() const override;
    /// The baked mesh (owned by this renderer, valid while it lives), the
    /// shared mesh when drawn rigidly, or nullptr without a shared mesh.
    Mesh* drawnMesh() const override;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& type);

private:
    bool SkinMatrices(const Mesh& mesh, std::vector<Matrix4x4>& out) const;
    bool IsBakedFrom(const Mesh& mesh) const;
    bool SeenByAnyCamera() const;
    void Skin(const Mesh& mesh, const std::vector<Matrix4x4>& matrices) const;
    bool hasLocalBounds() const;

    Ref<Mesh> _mesh;
    std::vector<Ref<Transform>> _bones;
    Ref<Transform> _rootBone;
    bool _updateWhenOffscreen = false;
    Bounds _localBounds;

    // The skinned copy and what it was made from; refreshed from const
    // queries, since the frame renderer only reads renderers.
    mutable std::unique_ptr<Mesh> _baked;
    mutable std::vector<Matrix4x4> _bakedMatrices;
    mutable std::vector<Matrix4x4> _scratch;
    mutable InstanceID _bakedFrom = 0;   // ids are never reused
    mutable std::uint32_t _bakedVersion = 0;
};

}  // namespace kiln
