/*
 * Checks DrawMesh requests and collects them in one shared queue for the next render phase. The
 * position and rotation form builds a matrix and calls the matrix form, which ends in QueueDraw;
 * TakeQueuedDraws hands over the whole queue, and ClearQueuedDraws drops it.
 */
#include "engine/render/Graphics.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/detail/DrawQueue.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

namespace kiln {

namespace {

ContextSlot<std::vector<detail::QueuedDraw>> gQueue;
std::vector<detail::QueuedDraw>& Queue() { return gQueue.Get(); }

}  // namespace

void detail::QueueDraw(QueuedDraw draw) { Queue().push_back(std::move(draw)); }

std::vector<detail::QueuedDraw> detail::TakeQueuedDraws() {
    std::vector<QueuedDraw> taken;
    // Swapping with an empty vector empties the queue without copying, so a draw is handed out
    // once. Draws queued while the caller works through the result wait for the next take.
    taken.swap(Queue());
    return taken;
}

void detail::ClearQueuedDraws() { Queue().clear(); }

void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer, Camera* camera,
                        int subMeshIndex, const MaterialPropertyBlock* properties) {
    // This check must stay ahead of the sub-mesh check, which reads the mesh.
    if (!KILN_ASSERT(mesh != nullptr, "Graphics.DrawMesh needs a mesh")) return;
    if (!KILN_ASSERT(material != nullptr, "Graphics.DrawMesh needs a material")) return;
    if (!KILN_ASSERT(subMeshIndex >= 0 && subMeshIndex < mesh->subMeshCount(),
                     "Graphics.DrawMesh: the sub-mesh index must be below the mesh's subMeshCount"))
        return;
    if (!KILN_ASSERT(layer >= 0 && layer <= 31, "Graphics.DrawMesh: the layer must be 0..31")) return;
    detail::QueuedDraw draw;
    draw.mesh = mesh;
    draw.subMesh = subMeshIndex;
    draw.matrix = matrix;
    draw.material = material;
    draw.layer = layer;
    // Recorded apart from the camera handle, so that a draw whose camera has been destroyed is not
    // mistaken for one meant for every camera.
    draw.forOneCamera = camera != nullptr;
    draw.camera = camera;
    if (properties) draw.properties = *properties;
    detail::QueueDraw(std::move(draw));
}

void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int layer,
                        Camera* camera, int subMeshIndex, const MaterialPropertyBlock* properties) {
    DrawMesh(mesh, Matrix4x4::TRS(position, rotation, Vector3::one()), material, layer, camera, subMeshIndex,
             properties);
}

}  // namespace kiln
