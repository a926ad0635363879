#pragma once

#include "engine/core/math/Vector3.h"
#include "engine/nav/NavMeshSourceRegistry.h"

#include <vector>

namespace kiln::detail {

/// World triangles of one nav mesh build, ready to rasterise, with one Recast
/// area code per triangle: 0 blocks, n + 1 is walkable in area n.
struct NavBuildGeometry {
    std::vector<float> vertices;   // x, y, z per vertex
    std::vector<int> triangles;    // three vertex indices per triangle
    std::vector<unsigned char> areas;
    Vector3 boundsMin = Vector3::positiveInfinity();
    Vector3 boundsMax = Vector3::negativeInfinity();

    int triangleCount() const { return static_cast<int>(areas.size()); }
    bool empty() const { return areas.empty(); }

    /// Adds a checked source; faces steeper than `maxSlopeDegrees`, back
    /// faces and area 1 block.
    void Append(const NavMeshBuildSource& source, float maxSlopeDegrees);

    /// `point` moved down (at most `below`) or up (at most `above`) onto the
    /// highest walkable triangle under it in that range; unchanged when none.
    Vector3 DropOntoFloor(Vector3 point, float above, float below) const;
};

/// The Recast area code of a nav mesh area (see NavMesh).
unsigned char RecastAreaOf(int area);
/// The nav mesh area of a walkable Recast area code.
int AreaOfRecastCode(unsigned char code);

}  // namespace kiln::detail
