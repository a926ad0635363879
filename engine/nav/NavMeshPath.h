#pragma once

#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {

enum class NavMeshPathStatus : int {
    PathComplete = 0,   // reaches the target
    PathPartial = 1,    // the target cannot be reached: ends at the reachable point nearest to it
    PathInvalid = 2,    // no path (start or target off the nav mesh, no nav mesh, bad input)
};

/// A planned path as its turning points, filled by NavMesh::CalculatePath and
/// NavMeshAgent::path. Plain value.
struct NavMeshPath {
    /// World points in metres: the start (moved onto the nav mesh), every
    /// turn, the start and end of each off-mesh link crossed, and the end.
    /// Empty for an invalid path.
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

}  // namespace kiln
