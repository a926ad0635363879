#pragma once

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

/// The answer of a nav mesh query (NavMesh::SamplePosition). Plain value; a
/// default NavMeshHit is the "nothing found" answer.
struct NavMeshHit {
    /// The point found on the nav mesh, world metres; infinity when nothing was found.
    Vector3 position = Vector3::positiveInfinity();
    /// Unit normal of the nav mesh polygon at `position` (pointing up); zero when nothing was found.
    Vector3 normal;
    /// Straight-line distance from the query point to `position`, metres; infinity when nothing was found.
    float distance = Mathf::Infinity;
    /// Area mask of the polygon found (1 << area); 0 when nothing was found.
    int mask = 0;
    bool hit = false;
};

}  // namespace kiln
