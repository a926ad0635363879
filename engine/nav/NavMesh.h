#pragma once

#include "engine/core/math/Vector3.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

#include <string_view>

namespace kiln {

/// Queries on the nav meshes that NavMeshSurface components build.
///
/// Areas: every nav mesh polygon and off-mesh link has an area 0..15, and
/// queries take an area mask (bit n: area n; AllAreas for every area). The
/// named areas are "Walkable" (0), "Not Walkable" (1: geometry of this area
/// blocks and is never walked on) and "Jump" (2, the usual area of jump
/// links). Walking through a polygon costs its length times the area cost:
/// 2 for "Jump", 1 for every other area.
///
/// A point counts as on a nav mesh when a polygon lies within twice the
/// surface's agent radius horizontally and its agent height vertically.
///
/// A search gives up after 4,096 polygons and reports the best path so far
/// as partial; a path holds at most 4,096 polygons and 1,024 corners.
///
/// Queries build every surface that is waiting for its first build (see
/// NavMeshSurface) and apply pending obstacle changes first, so they see the
/// current carving. With several surfaces, a path uses the first surface (in
/// creation order) the source point is on. All calls are allowed in any hook.
class NavMesh final {
public:
    NavMesh() = delete;

    static constexpr int AllAreas = -1;
    static constexpr int MaxAreas = 16;   // areas are 0..15

    /// The area number of a name ("Walkable", "Not Walkable", "Jump"); -1
    /// for any other name (case-sensitive).
    static int GetAreaFromName(std::string_view areaName);

    /// Plans the shortest path from `sourcePosition` to `targetPosition`
    /// through polygons whose area is in `areaMask`. True when a path was
    /// found, complete or partial (the target is on the nav mesh but cannot
    /// be reached: the path ends at the reachable point nearest to it). False
    /// with a PathInvalid, empty `outPath` when there is no nav mesh, either
    /// point is off the nav mesh or not finite, or the mask admits nothing.
    static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& outPath);

    /// The nav mesh point nearest to `sourcePosition` within `maxDistance`
    /// metres (straight-line distance), among polygons whose area is in
    /// `areaMask`. False with a default `outHit` when none is that close,
    /// there is no nav mesh, or the input is not finite or the distance is
    /// not above 0.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& outHit, float maxDistance, int areaMask);

    /// Drops every built nav mesh. Surfaces do not rebuild on their own
    /// afterwards; NavMeshSurface::BuildNavMesh builds again. Agents lose
    /// their paths and report isOnNavMesh false until a nav mesh exists.
    static void RemoveAllNavMeshData();
};

}  // namespace kiln
