#include "engine/render/detail/DistantLod.h"

#include "engine/core/math/Mathf.h"

#include <gtest/gtest.h>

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
    const DistantLod lod = MakeDistantLod(ball.positions, ball.colors, ball.indices);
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

TEST(DistantLodTest, SmallListsAndListsThatCannotShrinkGetNoLevelAndBadIndicesAreLeftOut) {
    const Surface small = Ball(8, 12);   // 192 triangles
    EXPECT_TRUE(MakeDistantLod(small.positions, small.colors, small.indices).indices.empty());

    // Every vertex its own colour: all of them on a border.
    Surface motley = Ball(24, 32);
    for (std::size_t i = 0; i < motley.colors.size(); ++i) motley.colors[i] = Color(static_cast<float>(i), 0, 0, 1);
    EXPECT_TRUE(MakeDistantLod(motley.positions, motley.colors, motley.indices).indices.empty());

    // Out-of-range corners drop their triangles; the rest shrinks as before.
    Surface ball = Ball(24, 32);
    const std::vector<std::uint32_t> clean = MakeDistantLod(ball.positions, {}, ball.indices).indices;
    ball.indices.insert(ball.indices.end(), {0, 1, 99999});
    EXPECT_EQ(MakeDistantLod(ball.positions, {}, ball.indices).indices, clean);
    EXPECT_FALSE(clean.empty());
}

}  // namespace
}  // namespace kiln::test
