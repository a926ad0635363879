/*
 * Keeps the nav mesh's view of a link in step with the component: a change of its activated or
 * enabled state makes NavWorld refresh the link. The other fields have no such call and are read
 * when a surface builds.
 */
#include "engine/nav/OffMeshLink.h"

#include "engine/nav/detail/NavWorld.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kiln {

void OffMeshLink::Reflect(TypeBuilder<OffMeshLink>& type) {
    type.Field("startTransform", &OffMeshLink::_startTransform)
        .Field("endTransform", &OffMeshLink::_endTransform)
        .Field("biDirectional", &OffMeshLink::_biDirectional)
        .Field("area", &OffMeshLink::_area)
        .Field("activated", &OffMeshLink::_activated);
}

void OffMeshLink::SetActivated(bool activated) {
    if (_activated == activated) return;
    // Written before the refresh, because the link's new polygon flags are worked out from
    // IsUsable, which reads this field.
    _activated = activated;
    detail::NavWorld::Get().RefreshLink(GetInstanceID());
}

bool OffMeshLink::IsUsable() const { return _activated && IsAlive() && isActiveAndEnabled(); }

void OffMeshLink::OnEnable() { detail::NavWorld::Get().RefreshLink(GetInstanceID()); }

void OffMeshLink::OnDisable() { detail::NavWorld::Get().RefreshLink(GetInstanceID()); }

}  // namespace kiln
