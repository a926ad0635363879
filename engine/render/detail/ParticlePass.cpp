#include "engine/render/detail/ParticlePass.h"

namespace kiln::detail {

void ParticlePass::Draw(Camera&, Rect, bool) {}

}  // namespace kiln::detail
