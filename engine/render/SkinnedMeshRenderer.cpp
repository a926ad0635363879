/*
 * Bends a mesh by its bones on the CPU and caches the result in a mesh that the renderer owns. One
 * matrix per bind pose is computed into _scratch, and the vertices are skinned again only if those
 * matrices or the source mesh changed. Drawing, bounds and baking share this path, and the caches
 * are mutable because the first two are const queries. When no matrices can be made, the shared
 * mesh stands in undeformed.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Mesh.h"
#include "engine/render/detail/BoundsMath.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"

#include <array>
#include <cmath>

namespace kiln {

namespace {

struct Influence {
    int bone;
    float weight;
};

std::array<Influence, 4> Influences(const BoneWeight& w) {
    return {{{w.boneIndex0, w.weight0}, {w.boneIndex1, w.weight1}, {w.boneIndex2, w.weight2}, {w.boneIndex3, w.weight3}}};
}

}  // namespace

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& type) {
    type.Field("sharedMesh", &SkinnedMeshRenderer::_mesh)
        .Field("bones", &SkinnedMeshRenderer::_bones)
        .Field("rootBone", &SkinnedMeshRenderer::_rootBone)
        .Field("updateWhenOffscreen", &SkinnedMeshRenderer::_updateWhenOffscreen)
        .Field("localBounds", &SkinnedMeshRenderer::_localBounds);
}

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

Mesh* SkinnedMeshRenderer::sharedMesh() const { return _mesh.Get(); }

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh) { _mesh = mesh; }

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    std::vector<Transform*> result;
    result.reserve(_bones.size());
    for (const Ref<Transform>& bone : _bones) result.push_back(bone.Get());
    return result;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) { _bones.assign(bones.begin(), bones.end()); }

Transform* SkinnedMeshRenderer::rootBone() const { return _rootBone.Get(); }

void SkinnedMeshRenderer::SetRootBone(Transform* bone) { _rootBone = bone; }

// Only the extents count: a box with zero extents is unset wherever its center lies, while a flat
// box with one extent above zero is set.
bool SkinnedMeshRenderer::hasLocalBounds() const { return _localBounds.extents != Vector3::zero(); }

// Returns false when the mesh must be drawn rigidly. By then `out` may be partly filled, so use it
// only after true.
bool SkinnedMeshRenderer::SkinMatrices(const Mesh& mesh, std::vector<Matrix4x4>& out) const {
    const std::size_t boneCount = mesh._bindposes.size();
    // Extra bones are allowed and ignored: with 18 bind poses and 20 bones, the first 18 are used.
    if (mesh._vertices.empty() || mesh._boneWeights.size() != mesh._vertices.size() || boneCount == 0 ||
        _bones.size() < boneCount)
        return false;
    const Matrix4x4 toLocal = transform().worldToLocalMatrix();
    out.resize(boneCount);
    for (std::size_t i = 0; i < boneCount; ++i) {
        const Transform* bone = _bones[i].Get();
        if (!bone) return false;
        // Read from right to left: the bind pose takes a vertex into the bone's space, the bone
        // takes it into the world, and toLocal brings it back into this object's space.
        out[i] = toLocal * bone->localToWorldMatrix() * mesh._bindposes[i];
    }
    return true;
}

bool SkinnedMeshRenderer::IsBakedFrom(const Mesh& mesh) const {
    // The version is compared as well as the id, so editing the shared mesh in place also makes
    // the bake out of date.
    return _baked && _bakedFrom == mesh.GetInstanceID() && _bakedVersion == mesh.version();
}

// Call this only with localBounds set. Without it, bounds() asks drawnMesh(), which could come
// back here; drawnMesh() prevents that by testing hasLocalBounds() first.
bool SkinnedMeshRenderer::SeenByAnyCamera() const {
    const Bounds world = bounds();
    const int layer = gameObject().layer();
    for (const Camera* camera : Camera::allCameras()) {
        // Bit n of the mask stands for layer n: a mask of 32 shifted right by 5 leaves 1, so that
        // camera sees layer 5.
        if (((static_cast<unsigned>(camera->cullingMask()) >> layer) & 1u) == 0) continue;
        if (GeometryUtility::TestPlanesAABB(GeometryUtility::CalculateFrustumPlanes(*camera), world)) return true;
    }
    return false;
}

void SkinnedMeshRenderer::Skin(const Mesh& mesh, const std::vector<Matrix4x4>& matrices) const {
    const bool sameMesh = IsBakedFrom(mesh);
    // The comparison is exact, so the slightest bone movement skins again. Returning here skips
    // Changed(), which leaves the baked mesh's version alone.
    if (sameMesh && matrices == _bakedMatrices) return;
    if (!_baked) _baked = std::make_unique<Mesh>();
    Mesh& baked = *_baked;
    // These parts do not depend on the pose, so they are copied only when the source mesh or its
    // version differs.
    if (!sameMesh) {
        baked.SetName(mesh.name());
        baked._uv = mesh._uv;
        baked._colors = mesh._colors;
        baked._subMeshes = mesh._subMeshes;
    }
    const std::size_t count = mesh._vertices.size();
    // Normals are used only when there is one per vertex; otherwise any left from an earlier bake
    // are cleared.
    const bool withNormals = mesh._normals.size() == count;
    baked._vertices.resize(count);
    if (withNormals) baked._normals.resize(count);
    else baked._normals.clear();
    // Each vertex's bones are blended into one matrix first (the blend of
    // the moved points is the blended matrix moving the point), then applied
    // once.
    for (std::size_t v = 0; v < count; ++v) {
        const std::array<Influence, 4> influences = Influences(mesh._boneWeights[v]);
        float total = 0.0f;
        for (const Influence& i : influences) total += i.weight;
        // Also keeps the division by total below from dividing by zero.
        if (total <= 0.0f) {
            baked._vertices[v] = mesh._vertices[v];
            if (withNormals) baked._normals[v] = mesh._normals[v];
            continue;
        }
        float m[12] = {};   // the upper three rows, column-major
        for (const Influence& i : influences) {
            if (i.weight <= 0.0f) continue;
            const float* source = matrices[static_cast<std::size_t>(i.bone)].data();
            // Weights need not add up to 1: 0.5 and 0.25 total 0.75 and become shares of 2/3 and
            // 1/3.
            const float share = i.weight / total;
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 3; ++row) m[col * 3 + row] += source[col * 4 + row] * share;
        }
        const Vector3 p = mesh._vertices[v];
        baked._vertices[v] = {m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
                              m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]};
        // A normal is a direction, so the translation in m[9] to m[11] is left out.
        if (withNormals) {
            const Vector3 n = mesh._normals[v];
            const Vector3 normal{m[0] * n.x + m[3] * n.y + m[6] * n.z, m[1] * n.x + m[4] * n.y + m[7] * n.z,
                                 m[2] * n.x + m[5] * n.y + m[8] * n.z};
            // Divided by hand: normalized() gives zero below a length small meshes reach.
            const float length = std::sqrt(normal.sqrMagnitude());
            // If the blend cancels the normal out entirely, the unbent one is kept.
            baked._normals[v] = length > 0.0f ? normal / length : mesh._normals[v];
        }
    }
    baked.RecalculateBounds();
    baked.Changed();
    // Records what this bake was made from; the early return at the top compares against these
    // values next time.
    _bakedMatrices = matrices;
    _bakedFrom = mesh.GetInstanceID();
    _bakedVersion = mesh.version();
}

Mesh* SkinnedMeshRenderer::drawnMesh() const {
    Mesh* mesh = _mesh.Get();
    if (!mesh) return nullptr;
    if (!SkinMatrices(*mesh, _scratch)) return mesh;
    // Keeps the last pose while unseen, even if the bones have moved since. It needs an existing
    // bake of this very mesh version, so a first request or an edited mesh is skinned even off
    // screen.
    if (!_updateWhenOffscreen && hasLocalBounds() && IsBakedFrom(*mesh) && !SeenByAnyCamera()) return _baked.get();
    Skin(*mesh, _scratch);
    return _baked.get();
}

// Without localBounds this may skin the whole mesh, since the box comes from the deformed
// vertices.
Bounds SkinnedMeshRenderer::bounds() const {
    const Matrix4x4& toWorld = transform().localToWorldMatrix();
    if (hasLocalBounds()) return detail::TransformAabb(toWorld, _localBounds);
    const Mesh* drawn = drawnMesh();
    if (!drawn) return Bounds(transform().position(), Vector3::zero());
    return detail::TransformAabb(toWorld, drawn->bounds());
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    Mesh* mesh = _mesh.Get();
    // Baking into the shared mesh would overwrite its authored shape and, further down, wipe its
    // bone weights and bind poses.
    if (!KILN_ASSERT(&out != mesh, "BakeMesh: bake into a mesh of your own, not the shared mesh")) return;
    const Mesh* source = mesh;
    if (mesh && SkinMatrices(*mesh, _scratch)) {
        // Goes straight to Skin, past the visibility test in drawnMesh(). The result stays cached,
        // so drawing the same pose afterwards costs no second skinning.
        Skin(*mesh, _scratch);
        source = _baked.get();
    }
    if (source) {
        out._vertices = source->_vertices;
        out._normals = source->_normals;
        out._uv = source->_uv;
        out._colors = source->_colors;
        out._subMeshes = source->_subMeshes;
        out._bounds = source->_bounds;
    } else {
        out._vertices.clear();
        out._normals.clear();
        out._uv.clear();
        out._colors.clear();
        out._subMeshes.assign(1, {});
        out._bounds = Bounds();
    }
    // The copied vertices are already posed; with skinning data left in, a skinned renderer could
    // bend them a second time.
    out._boneWeights.clear();
    out._bindposes.clear();
    out.Changed();
}

void detail::RegisterSkinnedMeshRenderer() {
    // The localBounds field is of this type, so scene files need the record to read it.
    RegisterRecord<Bounds>("Bounds", [](auto& r) { r.Field("center", &Bounds::center).Field("extents", &Bounds::extents); });
}

}  // namespace kiln
