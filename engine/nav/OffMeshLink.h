#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kiln {

class Transform;

/// A hand-placed connection between two points of the nav mesh that the
/// floor does not join: a jump across a gap, a drop from a ledge.
///
/// Its ends are read from `startTransform` and `endTransform` when a
/// NavMeshSurface builds (move them, then build again); each end joins the
/// nav mesh within about twice the agent radius of it, and the end point is
/// first dropped onto the floor below it (within one agent height). A link
/// with a missing transform is left out of the build with a warning. The end
/// must lie within the start's tile or a neighbouring one (links up to one
/// tile long; longer ones are left out with a warning).
///
/// Paths may use the link while it is activated, enabled and active; the
/// change applies at once to plans made afterwards (a path planned before
/// keeps the link until it is planned again). `area` (0..15, usually
/// NavMesh::GetAreaFromName("Jump") = 2) sets the cost and the agent's
/// OffMeshLinkData::linkType. With `biDirectional` off, only start to end.
class OffMeshLink final : public Behaviour {
    KILN_COMPONENT(OffMeshLink, kiln::Behaviour);

public:
    OffMeshLink() = default;

    Transform* startTransform() const { return _startTransform.Get(); }
    void SetStartTransform(Transform* transform) { _startTransform = transform; }
    Transform* endTransform() const { return _endTransform.Get(); }
    void SetEndTransform(Transform* transform) { _endTransform = transform; }
    bool biDirectional() const { return _biDirectional; }
    void SetBiDirectional(bool biDirectional) { _biDirectional = biDirectional; }
    int area() const { return _area; }
    void SetArea(int area) { _area = area; }
    bool activated() const { return _activated; }
    void SetActivated(bool activated);

    /// Whether paths may use the link now: activated, enabled, active and alive.
    bool IsUsable() const;

    static void Reflect(TypeBuilder<OffMeshLink>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Transform> _startTransform;
    Ref<Transform> _endTransform;
    bool _biDirectional = true;
    int _area = 0;
    bool _activated = true;
};

}  // namespace kiln
