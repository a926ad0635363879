#pragma once

#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kiln::detail {

/// A coarser stand-in for a dense triangle list, for drawing into the sun's
/// shadow map, whose texels are several centimetres wide. The vertices are
/// gathered into a grid of `cellsAcross` cells along the list's longest
/// extent, but of cells at most `largestCell` wide (in the mesh's units, so
/// a large mesh loses only its detail smaller than that); each cell's first
/// vertex stands for all of it. A triangle left with three different
/// corners is kept once, facing the way it faced (a folded-over one is
/// turned back; a triangle and its reverse are both kept); one that covered
/// nothing is dropped. The result indexes the same vertices (so it follows a
/// skinned mesh's new positions with no work), every corner one of the
/// original corners: on a convex surface its triangles are chords, inside
/// the surface, so a sunlit side never falls in its own stand-in's shadow.
///
/// Lists of at most `minTriangles` triangles, and lists the grid would not
/// shrink below three quarters, come back unchanged. Indices out of range
/// of `positions` are left out.
std::vector<std::uint32_t> ShadowProxyIndices(std::span<const Vector3> positions, std::span<const std::uint32_t> indices,
                                              int cellsAcross = 8, float largestCell = 0.15f, int minTriangles = 256);

}  // namespace kiln::detail
