#pragma once

#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kiln::detail {

/// A coarser stand-in for a dense triangle list, for drawing into the sun's
/// shadow map, whose texels are several centimetres wide: the vertices are
/// gathered into a grid of `cellsAcross` cells along the list's longest
/// extent, but cells at most `largestCell` wide (in the mesh's units, so a
/// large mesh loses only its detail smaller than that), each cell's first
/// vertex standing for all of it, and the
/// triangles that keep three different corners are kept once each, facing
/// the way they faced (a folded-over one is turned back) in their winding (a triangle and its reverse both). The result indexes the same vertices (so it follows a
/// skinned mesh's new positions with no work), every corner one of the
/// original corners. On a convex surface its triangles are chords, inside
/// the surface, so a sunlit side never falls in its own proxy's shadow.
///
/// Lists of at most `minTriangles` triangles, and lists the grid would not
/// shrink below three quarters, come back unchanged. Indices out of range
/// of `positions` are left out.
std::vector<std::uint32_t> ShadowProxyIndices(std::span<const Vector3> positions, std::span<const std::uint32_t> indices,
                                              int cellsAcross = 8, float largestCell = 0.15f, int minTriangles = 256);

}  // namespace kiln::detail
