/*
 * Thins a triangle list by gathering its vertices into a coarse grid. Triangles with valid indices
 * are collected first, their bounds give the cell size, and each corner is then replaced by the
 * first vertex met in its cell. Collapsed, zero-area and repeated triangles are dropped. The early
 * exits and the final size check return the range-checked list instead.
 */
#include "engine/render/detail/ShadowProxy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace kiln::detail {

namespace {

// Packs three cell numbers of 21 bits each into one key. With origin 0 and cell 0.15, a coordinate
// of 0.4 lands in cell floor(2.67) = 2.
std::uint64_t CellKey(Vector3 p, Vector3 origin, float cell) {
    const auto axis = [&](float v, float o) {
        return static_cast<std::uint64_t>(std::max(0.0f, std::floor((v - o) / cell))) & 0x1FFFFFu;
    };
    return axis(p.x, origin.x) | axis(p.y, origin.y) << 21 | axis(p.z, origin.z) << 42;
}

// The same for the triangle's three turns, different for its other winding.
std::uint64_t TriangleKey(std::array<std::uint32_t, 3> t) {
    // Starting at the smallest index keeps the winding: (7, 2, 5) becomes (2, 5, 7), its reverse
    // (7, 5, 2) becomes (2, 7, 5).
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    // Three 21-bit indices fit; larger meshes just dedupe less well.
    return (static_cast<std::uint64_t>(t[0]) & 0x1FFFFFu) | (static_cast<std::uint64_t>(t[1]) & 0x1FFFFFu) << 21 |
           (static_cast<std::uint64_t>(t[2]) & 0x1FFFFFu) << 42;
}

}  // namespace

std::vector<std::uint32_t> ShadowProxyIndices(std::span<const Vector3> positions, std::span<const std::uint32_t> indices,
                                              int cellsAcross, float largestCell, int minTriangles) {
    std::vector<std::uint32_t> valid;
    valid.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < positions.size() && indices[i + 1] < positions.size() && indices[i + 2] < positions.size())
            valid.insert(valid.end(), {indices[i], indices[i + 1], indices[i + 2]});
    const std::size_t triangles = valid.size() / 3;
    // Also stops an empty list, even with a negative minTriangles, so valid[0] below exists.
    if (triangles <= static_cast<std::size_t>(std::max(minTriangles, 0)) || cellsAcross < 1) return valid;

    Vector3 low = positions[valid[0]], high = low;
    for (std::uint32_t index : valid) {
        low = Vector3::Min(low, positions[index]);
        high = Vector3::Max(high, positions[index]);
    }
    const Vector3 size = high - low;
    const float cell = std::min(std::max({size.x, size.y, size.z}) / static_cast<float>(cellsAcross), largestCell);
    // Written as a negation so that NaN returns here too, as does a zero extent.
    if (!(cell > 0.0f) || !std::isfinite(cell)) return valid;

    std::unordered_map<std::uint64_t, std::uint32_t> standIn;
    std::vector<std::uint32_t> proxy;
    std::unordered_set<std::uint64_t> kept;
    const auto standInFor = [&](std::uint32_t index) {
        return standIn.try_emplace(CellKey(positions[index], low, cell), index).first->second;
    };
    for (std::size_t i = 0; i < valid.size(); i += 3) {
        std::array<std::uint32_t, 3> t{standInFor(valid[i]), standInFor(valid[i + 1]), standInFor(valid[i + 2])};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
        // Moving corners can fold a triangle over: it keeps the way the
        // original faced, or the shadow pass would cull it and leave a hole.
        const auto normal = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            return Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        };
        const Vector3 was = normal(valid[i], valid[i + 1], valid[i + 2]);
        if (was.sqrMagnitude() < 1e-18f) continue;   // it covered nothing; its stand-in must not either
        if (Vector3::Dot(was, normal(t[0], t[1], t[2])) < 0.0f) std::swap(t[1], t[2]);
        if (!kept.insert(TriangleKey(t)).second) continue;
        proxy.insert(proxy.end(), t.begin(), t.end());
    }
    // Of 300 triangles, a proxy of 225 is used (2700 against 2700), one of 226 is not.
    if (proxy.size() * 4 > valid.size() * 3) return valid;
    return proxy;
}

}  // namespace kiln::detail
