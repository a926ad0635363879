#include "engine/render/detail/ShadowProxy.h"

#include "engine/core/math/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace kiln::test {
namespace {

using detail::ShadowProxyIndices;

struct Sphere {
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
};

// A UV sphere of radius 0.5 with `rings` x `segments` quads, wound one way.
Sphere MakeSphere(int rings, int segments) {
    Sphere s;
    // Both loops include their end value, so the seam column and the pole rows repeat positions
    // under different indices. With 32 rings and 48 segments that gives 33 * 49 = 1617 vertices.
    for (int r = 0; r <= rings; ++r) {
        const float theta = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int k = 0; k <= segments; ++k) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(segments);
            s.positions.push_back({0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                                   0.5f * std::sin(theta) * std::sin(phi)});
        }
    }
    const auto at = [&](int r, int k) { return static_cast<std::uint32_t>(r * (segments + 1) + k); };
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segments; ++k)
            s.indices.insert(s.indices.end(), {at(r, k), at(r + 1, k), at(r + 1, k + 1), at(r, k), at(r + 1, k + 1), at(r, k + 1)});
    return s;
}

// Left unnormalised: only the sign of a dot product with it is used, and a zero-area triangle
// gives a zero vector instead of a division by zero.
Vector3 Normal(const std::vector<Vector3>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return Vector3::Cross(p[b] - p[a], p[c] - p[a]);
}

TEST(ShadowProxyTest, ADenseSphereShrinksToChordsWoundAsBeforeOverItsOwnVertices) {
    const Sphere sphere = MakeSphere(32, 48);
    const std::vector<std::uint32_t> proxy = ShadowProxyIndices(sphere.positions, sphere.indices);
    ASSERT_EQ(proxy.size() % 3, 0u);
    // The sphere has 32 * 48 * 2 = 3072 triangles, or 9216 indices, so the proxy must stay under
    // 2304 indices, which is 768 triangles.
    EXPECT_LT(proxy.size() * 4, sphere.indices.size()) << "the proxy should be far coarser";
    EXPECT_GT(proxy.size(), 3u * 40) << "the proxy should still be a closed shape, not a few triangles";
    const std::set<std::uint32_t> corners(sphere.indices.begin(), sphere.indices.end());
    std::set<std::vector<std::uint32_t>> seen;
    for (std::size_t i = 0; i < proxy.size(); i += 3) {
        const std::uint32_t a = proxy[i], b = proxy[i + 1], c = proxy[i + 2];
        ASSERT_TRUE(corners.count(a) && corners.count(b) && corners.count(c));
        EXPECT_TRUE(a != b && b != c && a != c);
        // Corners on the sphere, so the triangle lies inside it; it faces
        // the way the sphere's own triangles there face (inwards here).
        const Vector3 centre = (sphere.positions[a] + sphere.positions[b] + sphere.positions[c]) / 3.0f;
        EXPECT_LE(centre.magnitude(), 0.5f + 1e-4f);
        // A negative dot product means facing inwards; the small tolerance lets slivers with
        // almost no area through.
        EXPECT_LT(Vector3::Dot(Normal(sphere.positions, a, b, c), centre), 1e-6f) << "winding flipped at " << i;
        std::vector<std::uint32_t> key{a, b, c};
        // Turning the smallest index to the front makes equal triangles compare equal but keeps
        // their winding: (7, 2, 5) and (5, 7, 2) both become (2, 5, 7), while the reversed (7, 5,
        // 2) becomes (2, 7, 5).
        std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
        EXPECT_TRUE(seen.insert(key).second) << "triangle kept twice";
    }
}

TEST(ShadowProxyTest, SmallOrUnshrinkableListsComeBackWholeAndBadIndicesAreDropped) {
    const Sphere small = MakeSphere(6, 8);   // 96 triangles
    EXPECT_EQ(ShadowProxyIndices(small.positions, small.indices), small.indices);

    // A large mesh of separate half-metre pieces far apart: the cells stay
    // small, so no piece loses a corner and nothing is dropped.
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i) * 10.0f;
        const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {{x, 0, 0}, {x + 0.5f, 0, 0}, {x, 0.5f, 0}});
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
    // There are 900 vertices, so 99999 is out of range. The whole triangle goes, though its other
    // two corners are valid, and the rest keep their order.
    indices.insert(indices.end(), {0, 1, 99999});
    const std::vector<std::uint32_t> expected(indices.begin(), indices.end() - 3);
    EXPECT_EQ(ShadowProxyIndices(positions, indices), expected);
}

}  // namespace
}  // namespace kiln::test
