#include "foundation/scene/MeshExtensions.h"

#include "foundation/geometry/GeometryExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Debug.h"

#include <stdexcept>
#include <vector>

namespace Extensions {

void Draw(const kiln::GameObject* targ, const kiln::Matrix4x4& matrix, kiln::Camera* camera, int layer) {
    if (!targ) throw std::invalid_argument("Draw: targ is null");
    const kiln::Matrix4x4 worldToTarg = targ->transform().worldToLocalMatrix();
    const std::vector<kiln::MeshRenderer*> renderers = targ->GetComponentsInChildren<kiln::MeshRenderer>();
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it) {
        const kiln::MeshRenderer& renderer = **it;
        const kiln::MeshFilter* filter = renderer.GetComponent<kiln::MeshFilter>();
        kiln::Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh) continue;
        const kiln::Matrix4x4 placed = matrix * (worldToTarg * renderer.transform().localToWorldMatrix());
        const std::vector<kiln::Material*> materials = renderer.sharedMaterials();
        const int drawLayer = layer == -1 ? renderer.gameObject().layer() : layer;
        bool reported = false;
        for (int subMesh = mesh->subMeshCount() - 1; subMesh >= 0; --subMesh) {
            kiln::Material* material =
                subMesh < static_cast<int>(materials.size()) ? materials[static_cast<std::size_t>(subMesh)] : nullptr;
            if (!material) {
                if (!reported)
                    kiln::Debug::LogError("Draw: " + renderer.gameObject().name() + " has no material for sub-mesh " +
                                              std::to_string(subMesh) + " of " + std::to_string(mesh->subMeshCount()),
                                          &renderer.gameObject());
                reported = true;
                continue;
            }
            kiln::Graphics::DrawMesh(mesh, placed, material, drawLayer, camera, subMesh);
        }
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
    kiln::Bounds result(kiln::Vector3::zero(), kiln::Vector3::zero());
    for (const kiln::MeshFilter* filter : targ.GetComponentsInChildren<kiln::MeshFilter>()) {
        const kiln::Mesh* mesh = filter->sharedMesh();
        if (!mesh) continue;
        result.Encapsulate(TransformBounds(worldToTarg * filter->transform().localToWorldMatrix(), mesh->bounds()));
    }
    return result;
}

}  // namespace Extensions
