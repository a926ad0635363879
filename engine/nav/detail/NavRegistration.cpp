#include "engine/nav/detail/NavRegistration.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/OffMeshLink.h"

namespace kiln::detail {

void RegisterNavModule() {
    RegisterNavMeshSourceGeometry();
    RegisterNavMeshSurface();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    NavMeshAgent::StaticType();
    NavMeshObstacle::StaticType();
    NavMeshSourceGeometry::StaticType();
    NavMeshSurface::StaticType();
    OffMeshLink::StaticType();
}

}  // namespace kiln::detail
