#include "engine/render/detail/DistantLod.h"

#include "engine/core/math/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kiln::test {
namespace {

using detail::DistantLod;
using detail::MakeDistantLod;

struct Surface {
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
};

// A closed ball of radius 0.5: one vertex at each pole, rings that close on
// themselves (no seam), fronts outwards. Red above the equator, white below.
Surface Ball(int rings, int segments) {
    Surface s;
    s.positions.push_back({0, 0.5f, 0});
    for (int r = 1; r < rings; ++r) {
        const float theta = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int k = 0; k < segments; ++k) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(segments);
            s.positions.push_back({0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                                   0.5f * std::sin(theta) * std::sin(phi)});
        }
    }
    s.positions.push_back({0, -0.5f, 0});
    for (const Vector3& p : s.positions) s.colors.push_back(p.y > 0.0f ? Color::red() : Color::white());
    const auto at = [&](int r, int k) { return static_cast<std::uint32_t>(1 + (r - 1) * segments + (k % segments)); };
    const std::uint32_t bottom = static_cast<std::uint32_t>(s.positions.size() - 1);
    // Wound so cross(b - a, c - a) points out, as the engine's fronts do.
    const auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 n = Vector3::Cross(s.positions[b] - s.positions[a], s.positions[c] - s.positions[a]);
        if (Vector3::Dot(n, s.positions[a] + s.positions[b] + s.positions[c]) < 0.0f) std::swap(b, c);
        s.indices.insert(s.indices.end(), {a, b, c});
    };
    for (int k = 0; k < segments; ++k) {
        tri(0, at(1, k), at(1, k + 1));
        tri(bottom, at(rings - 1, k + 1), at(rings - 1, k));
        for (int r = 1; r + 1 < rings; ++r) {
            tri(at(r, k), at(r + 1, k), at(r + 1, k + 1));
            tri(at(r, k), at(r + 1, k + 1), at(r, k + 1));
        }
    }
    return s;
}

std::map<std::pair<std::uint32_t, std::uint32_t>, int> EdgeUses(const std::vector<std::uint32_t>& indices) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t i = 0; i < indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = indices[i + e], b = indices[i + (e + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

TEST(DistantLodTest, ADenseBallShrinksToAQuarterStillClosedWoundOutwardsWithItsColourBorder) {
    const Surface ball = Ball(24, 32);
    const DistantLod lod = MakeDistantLod(ball.positions, {}, ball.colors, ball.indices);
    const std::size_t before = ball.indices.size() / 3, after = lod.indices.size() / 3;
    ASSERT_GT(after, 0u);
    EXPECT_LE(after, before / 4 + 2);
    EXPECT_GT(lod.error, 0.0f);
    EXPECT_LT(lod.error, 0.05f);   // a tenth of the radius

    // No holes, no fins: every edge between exactly two triangles.
    for (const auto& [edge, uses] : EdgeUses(lod.indices)) EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
    std::set<std::uint32_t> used(lod.indices.begin(), lod.indices.end());
    for (std::size_t i = 0; i < lod.indices.size(); i += 3) {
        const Vector3 a = ball.positions[lod.indices[i]], b = ball.positions[lod.indices[i + 1]],
                      c = ball.positions[lod.indices[i + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << i / 3 << " turned over";
    }
    // The rings either side of the equator, where red meets white, are all kept.
    for (std::uint32_t v = 0; v < ball.positions.size(); ++v)
        if (std::fabs(ball.positions[v].y) < 0.04f) {
            EXPECT_TRUE(used.count(v)) << "border vertex " << v << " moved";
        }
}

// A flat sheet shaded as if it bulged: its normals tilt from -60 to +60
// degrees across it. Flat, it could shrink to almost nothing; its shading
// keeps every triangle's corners within the allowed turn of each other.
TEST(DistantLodTest, NormalsThatTurnAcrossAFlatSheetKeepTheirCornersApart) {
    constexpr int kSide = 24;
    std::vector<Vector3> positions, normals;
    for (int z = 0; z <= kSide; ++z)
        for (int x = 0; x <= kSide; ++x) {
            positions.push_back({static_cast<float>(x), 0, static_cast<float>(z)});
            const float tilt = (static_cast<float>(x) / kSide - 0.5f) * 2.0f * 60.0f * Mathf::Deg2Rad;
            normals.push_back({std::sin(tilt), std::cos(tilt), 0});
        }
    std::vector<std::uint32_t> indices;
    const auto at = [](int x, int z) { return static_cast<std::uint32_t>(z * (kSide + 1) + x); };
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});

    const DistantLod lod = MakeDistantLod(positions, normals, {}, indices);
    ASSERT_FALSE(lod.indices.empty());
    float widest = 0.0f;
    for (std::size_t i = 0; i < lod.indices.size(); i += 3)
        for (int a = 0; a < 3; ++a)
            widest = std::max(widest, std::acos(std::clamp(Vector3::Dot(normals[lod.indices[i + a]],
                                                                        normals[lod.indices[i + (a + 1) % 3]]), -1.0f, 1.0f)));
    // Two corners that stayed, each standing for normals up to 20 degrees
    // off, with neighbouring normals (5 degrees apart) between them: at most
    // 45 apart (the sheet's ends are 120 apart).
    EXPECT_LE(widest * Mathf::Rad2Deg, 45.5f);
    EXPECT_NEAR(lod.error, 0.0f, 1e-4f);
}

TEST(DistantLodTest, SmallListsAndListsThatCannotShrinkGetNoLevelAndBadIndicesAreLeftOut) {
    const Surface small = Ball(8, 12);   // 192 triangles
    EXPECT_TRUE(MakeDistantLod(small.positions, {}, small.colors, small.indices).indices.empty());

    // Every vertex its own colour: all of them on a border.
    Surface motley = Ball(24, 32);
    for (std::size_t i = 0; i < motley.colors.size(); ++i) motley.colors[i] = Color(static_cast<float>(i), 0, 0, 1);
    EXPECT_TRUE(MakeDistantLod(motley.positions, {}, motley.colors, motley.indices).indices.empty());

    // Out-of-range corners drop their triangles; the rest shrinks as before.
    Surface ball = Ball(24, 32);
    const std::vector<std::uint32_t> clean = MakeDistantLod(ball.positions, {}, {}, ball.indices).indices;
    ball.indices.insert(ball.indices.end(), {0, 1, 99999});
    EXPECT_EQ(MakeDistantLod(ball.positions, {}, {}, ball.indices).indices, clean);
    EXPECT_FALSE(clean.empty());
}

}  // namespace
}  // namespace kiln::test
