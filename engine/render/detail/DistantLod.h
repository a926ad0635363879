#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kiln::detail {

/// A coarser level of detail of a triangle list, for drawing it where it
/// covers few pixels.
struct DistantLod {
    std::vector<std::uint32_t> indices;   // over the same vertices; empty: none worth drawing
    float error = 0.0f;                   // in the mesh's units (see MakeDistantLod)
};

/// Edges collapse onto one of their two corners, the one leaving the
/// surface nearest the original first (by the mean squared distance from the
/// planes of the triangles each corner gathered), until `keep` of the
/// triangles are left or the next collapse would stray by more than
/// `maxError` on that mean. The error reported is the largest distance of a
/// vertex that went from the triangles round the corner it went into. The result indexes the same vertices, so it follows a
/// skinned mesh's new positions with no work, and the corners that stay keep
/// their own normals and colours. A collapse never moves a corner on an open
/// edge, on a border between colours or shared by several vertices at one
/// point (seams, creases), never joins corners whose normals differ by more
/// than about 20 degrees (so highlights stay put), and never turns a
/// triangle over.
///
/// Lists of at most `minTriangles` triangles, and lists that would not
/// shrink below three quarters, get no level (empty indices). Triangles with
/// indices out of range are left out. `normals` and `colors` may be empty
/// (all alike).
DistantLod MakeDistantLod(std::span<const Vector3> positions, std::span<const Vector3> normals,
                          std::span<const Color> colors, std::span<const std::uint32_t> indices, float keep = 0.25f,
                          float maxError = 0.02f, int minTriangles = 256);

}  // namespace kiln::detail
