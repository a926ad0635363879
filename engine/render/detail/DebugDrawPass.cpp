#include "engine/render/detail/DebugDrawPass.h"

namespace kiln::detail {

void DebugDrawPass::Draw(Camera&, Rect, bool) {}

}  // namespace kiln::detail
