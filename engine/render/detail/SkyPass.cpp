#include "engine/render/detail/SkyPass.h"

namespace kiln::detail {

void SkyPass::Draw(Camera&, Rect, bool) {}

}  // namespace kiln::detail
