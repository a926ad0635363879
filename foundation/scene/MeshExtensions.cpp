/*
 * Draws an object's whole hierarchy at a chosen place without moving it, and measures its meshes
 * in the object's own space. The Draw overloads reduce their placement to one matrix and meet in
 * the first, which handles mesh renderers, then skinned ones, and passes each mesh to
 * DrawSubMeshes. Drawing and measuring both express each part relative to the target, so the
 * target's own world placement cancels out.
 */
#include "foundation/scene/MeshExtensions.h"

#include "foundation/geometry/GeometryExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Debug.h"

#include <stdexcept>
#include <vector>

namespace Extensions {

namespace {

// Sub-meshes last to first; a sub-mesh without a material is skipped, with
// one error per renderer.
void DrawSubMeshes(const kiln::Renderer& renderer, kiln::Mesh& mesh, const kiln::Matrix4x4& placed, int layer,
                   kiln::Camera* camera) {
    const std::vector<kiln::Material*> materials = renderer.sharedMaterials();
    bool reported = false;
    for (int subMesh = mesh.subMeshCount() - 1; subMesh >= 0; --subMesh) {
        // The material list may be shorter than the sub-mesh count. With 3 sub-meshes and 2
        // materials, index 2 gets null and is skipped, then 1 and 0 are drawn.
        kiln::Material* material =
            subMesh < static_cast<int>(materials.size()) ? materials[static_cast<std::size_t>(subMesh)] : nullptr;
        if (!material) {
            if (!reported)
                kiln::Debug::LogError("Draw: " + renderer.gameObject().name() + " has no material for sub-mesh " +
                                          std::to_string(subMesh) + " of " + std::to_string(mesh.subMeshCount()),
                                      &renderer.gameObject());
            reported = true;
            continue;
        }
        kiln::Graphics::DrawMesh(&mesh, placed, material, layer, camera, subMesh);
    }
}

}  // namespace

void Draw(const kiln::GameObject* targ, const kiln::Matrix4x4& matrix, kiln::Camera* camera, int layer) {
    if (!targ) throw std::invalid_argument("Draw: targ is null");
    const kiln::Matrix4x4 worldToTarg = targ->transform().worldToLocalMatrix();
    const auto relative = [&](const kiln::Renderer& renderer) {
        // Applied from right to left: renderer space to world, world to target space, then the
        // requested placement. Without rotation or scale, a part at x = 12 under a target at x =
        // 10 lies at 2, and a matrix that moves by 5 draws it at 7.
        return matrix * (worldToTarg * renderer.transform().localToWorldMatrix());
    };
    const std::vector<kiln::MeshRenderer*> renderers = targ->GetComponentsInChildren<kiln::MeshRenderer>();
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it) {
        const kiln::MeshRenderer& renderer = **it;
        const kiln::MeshFilter* filter = renderer.GetComponent<kiln::MeshFilter>();
        kiln::Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh) continue;
        // A layer of -1 keeps each renderer's own layer; another value overrides it for these
        // meshes.
        DrawSubMeshes(renderer, *mesh, relative(renderer), layer == -1 ? renderer.gameObject().layer() : layer, camera);
    }
    // Skinned models are drawn in their bind pose (the shared mesh), on their
    // own layer and for every camera, whatever the arguments say.
    const std::vector<kiln::SkinnedMeshRenderer*> skinned = targ->GetComponentsInChildren<kiln::SkinnedMeshRenderer>();
    for (auto it = skinned.rbegin(); it != skinned.rend(); ++it) {
        const kiln::SkinnedMeshRenderer& renderer = **it;
        kiln::Mesh* mesh = renderer.sharedMesh();
        if (!mesh) continue;
        DrawSubMeshes(renderer, *mesh, relative(renderer), renderer.gameObject().layer(), nullptr);
    }
}

void Draw(const kiln::GameObject* targ, const kiln::Transform& transform, kiln::Camera* camera, int layer) {
    Draw(targ, transform.localToWorldMatrix(), camera, layer);
}

void Draw(const kiln::GameObject* targ, kiln::Vector3 position, kiln::Quaternion rotation, kiln::Vector3 scale,
          kiln::Camera* camera, int layer) {
    Draw(targ, kiln::Matrix4x4::TRS(position, rotation, scale), camera, layer);
}

kiln::Bounds GetLocalMeshBounds(const kiln::GameObject& targ) {
    const kiln::Matrix4x4 worldToTarg = targ.transform().worldToLocalMatrix();
    // Starts as an empty box at the target's origin, which is also the result when no mesh is
    // found. The origin is therefore part of the bounds: a mesh from x = 2 to 3 gives 0 to 3.
    kiln::Bounds result(kiln::Vector3::zero(), kiln::Vector3::zero());
    // Goes by mesh filters, so a mesh counts even without a renderer, while skinned meshes are not
    // measured.
    for (const kiln::MeshFilter* filter : targ.GetComponentsInChildren<kiln::MeshFilter>()) {
        const kiln::Mesh* mesh = filter->sharedMesh();
        if (!mesh) continue;
        result.Encapsulate(TransformBounds(worldToTarg * filter->transform().localToWorldMatrix(), mesh->bounds()));
    }
    return result;
}

}  // namespace Extensions
