#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <vector>

namespace kiln {
class Camera;
class Material;
class Mesh;
}  // namespace kiln

namespace kiln::detail {

/// One Graphics::DrawMesh call waiting for the next render phase.
struct QueuedDraw {
    Ref<Mesh> mesh;
    int subMesh = 0;
    Matrix4x4 matrix;
    Ref<Material> material;
    int layer = 0;
    bool forOneCamera = false;   // camera names the only camera that draws it
    Ref<Camera> camera;
    MaterialPropertyBlock properties;
};

void QueueDraw(QueuedDraw draw);
/// The waiting calls in call order; the queue is empty afterwards.
std::vector<QueuedDraw> TakeQueuedDraws();
void ClearQueuedDraws();

}  // namespace kiln::detail
