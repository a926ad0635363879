/*
 * Keeps the nav world's box for this obstacle in step with its fields and enabled state. The
 * setters here and the enable callback go through Refresh, which hands over the current box or
 * withdraws it, while disabling withdraws it directly. Both ways use the instance ID as the key.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/detail/NavWorld.h"
#include "engine/core/FieldCodec.h"

namespace kiln {

void NavMeshObstacle::Reflect(TypeBuilder<NavMeshObstacle>& type) {
    type.Field("center", &NavMeshObstacle::_center)
        .Field("size", &NavMeshObstacle::_size)
        .Field("carving", &NavMeshObstacle::_carving)
        .Field("carveOnlyStationary", &NavMeshObstacle::_carveOnlyStationary)
        .Field("carvingMoveThreshold", &NavMeshObstacle::_carvingMoveThreshold);
}

void NavMeshObstacle::SetCenter(Vector3 center) {
    _center = center;
    Refresh();
}

void NavMeshObstacle::SetSize(Vector3 size) {
    _size = size;
    Refresh();
}

void NavMeshObstacle::SetCarving(bool carving) {
    _carving = carving;
    Refresh();
}

void NavMeshObstacle::OnEnable() { Refresh(); }

void NavMeshObstacle::OnDisable() { detail::NavWorld::Get().RemoveObstacle(GetInstanceID()); }

void NavMeshObstacle::Refresh() {
    detail::NavWorld& world = detail::NavWorld::Get();
    // Setters called while the obstacle is disabled just store their values; OnEnable carves with
    // them later.
    if (_carving && IsAlive() && isActiveAndEnabled()) world.SetObstacle(GetInstanceID(), detail::NavWorld::BoxOf(*this));
    else world.RemoveObstacle(GetInstanceID());
}

}  // namespace kiln
