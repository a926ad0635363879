#include "engine/render/detail/DistantLod.h"

#include "engine/core/math/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <queue>
#include <unordered_map>

namespace kiln::detail {

namespace {

// The sum of squared distances to a set of planes, as a symmetric 4 x 4.
// The area-weighted sum of squared distances to a set of planes, as a
// symmetric 4 x 4, and the area.
struct Quadric {
    double a2 = 0, ab = 0, ac = 0, ad = 0, b2 = 0, bc = 0, bd = 0, c2 = 0, cd = 0, d2 = 0, area = 0;

    static Quadric Plane(double a, double b, double c, double d, double area) {
        return {area * a * a, area * a * b, area * a * c, area * a * d, area * b * b, area * b * c,
                area * b * d, area * c * c, area * c * d, area * d * d, area};
    }
    Quadric& operator+=(const Quadric& q) {
        a2 += q.a2; ab += q.ab; ac += q.ac; ad += q.ad; b2 += q.b2;
        bc += q.bc; bd += q.bd; c2 += q.c2; cd += q.cd; d2 += q.d2; area += q.area;
        return *this;
    }
    // The mean squared distance of p from the planes.
    double MeanAt(Vector3 p) const {
        const double x = p.x, y = p.y, z = p.z;
        const double sum = a2 * x * x + 2 * ab * x * y + 2 * ac * x * z + 2 * ad * x + b2 * y * y + 2 * bc * y * z +
                           2 * bd * y + c2 * z * z + 2 * cd * z + d2;
        return std::max(0.0, sum) / std::max(area, 1e-30);
    }
};

// The distance from p to the triangle abc (Ericson's closest point).
float DistanceToTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return (p - a).magnitude();
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return (p - b).magnitude();
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return (p - (a + ab * (d1 / (d1 - d3)))).magnitude();
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return (p - c).magnitude();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return (p - (a + ac * (d2 / (d2 - d6)))).magnitude();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).magnitude();
    const float denom = 1.0f / (va + vb + vc);
    return (p - (a + ab * (vb * denom) + ac * (vc * denom))).magnitude();
}

struct Collapse {
    double cost;
    std::uint32_t from, to;
    std::uint32_t fromVersion, toVersion;
    bool operator>(const Collapse& o) const { return cost > o.cost; }
};

// The widest angle (radians, about 20 degrees) between the normal of a
// corner that stays and that of any corner that went into it.
constexpr float kWidestTurn = 0.35f;

float AngleBetween(Vector3 a, Vector3 b) {
    const float la = a.magnitude(), lb = b.magnitude();
    if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
    return std::acos(std::clamp(Vector3::Dot(a, b) / (la * lb), -1.0f, 1.0f));
}

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

DistantLod MakeDistantLod(std::span<const Vector3> positions, std::span<const Vector3> normals,
                          std::span<const Color> colors, std::span<const std::uint32_t> indices, float keep,
                          float maxError, int minTriangles) {
    std::vector<std::array<std::uint32_t, 3>> triangles;
    triangles.reserve(indices.size() / 3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < positions.size() && indices[i + 1] < positions.size() && indices[i + 2] < positions.size())
            triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    if (triangles.size() <= static_cast<std::size_t>(std::max(minTriangles, 0))) return {};
    const std::size_t target = static_cast<std::size_t>(std::max(0.0f, keep) * static_cast<float>(triangles.size()));
    const double maxCost = static_cast<double>(maxError) * static_cast<double>(maxError);
    const bool coloured = colors.size() == positions.size();
    const bool withNormals = normals.size() == positions.size();

    const std::size_t n = positions.size();
    std::vector<std::vector<std::uint32_t>> around(n);   // triangles at each vertex (dead ones too)
    std::vector<Quadric> quadrics(n);
    std::vector<char> alive(triangles.size(), 1);
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        const auto& [a, b, c] = triangles[t];
        Vector3 normal = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        const float length = normal.magnitude();
        if (!(length > 1e-12f) || a == b || b == c || a == c) {
            // It covers nothing, so nothing is lost with it; it would only
            // confuse the neighbourhoods.
            alive[t] = 0;
            continue;
        }
        normal = normal / length;
        const Quadric plane =
            Quadric::Plane(normal.x, normal.y, normal.z, -Vector3::Dot(normal, positions[a]), 0.5 * length);
        for (std::uint32_t v : triangles[t]) {
            around[v].push_back(t);
            quadrics[v] += plane;
        }
    }

    // Corners that must stay: on an open edge (used by one triangle) or on
    // a point several vertices share.
    std::vector<char> locked(n, 0);
    {
        std::unordered_map<std::uint64_t, int> edgeUses;
        const auto key = [](std::uint32_t a, std::uint32_t b) {
            return static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b);
        };
        for (std::uint32_t t = 0; t < triangles.size(); ++t) {
            if (!alive[t]) continue;
            const auto& tri = triangles[t];
            for (int e = 0; e < 3; ++e) ++edgeUses[key(tri[e], tri[(e + 1) % 3])];
        }
        for (const auto& [edge, uses] : edgeUses)
            if (uses != 2) locked[edge >> 32] = locked[edge & 0xFFFFFFFFu] = 1;
        struct PointHash {
            std::size_t operator()(const Vector3& p) const {
                const auto bits = [](float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return static_cast<std::size_t>(u); };
                return bits(p.x) * 73856093u ^ bits(p.y) * 19349663u ^ bits(p.z) * 83492791u;
            }
        };
        struct PointEqual {
            bool operator()(const Vector3& a, const Vector3& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
        };
        std::unordered_map<Vector3, std::uint32_t, PointHash, PointEqual> first;
        for (std::uint32_t v = 0; v < n; ++v) {
            if (around[v].empty()) continue;
            const auto [it, fresh] = first.try_emplace(positions[v], v);
            if (!fresh) locked[v] = locked[it->second] = 1;
        }
    }

    // And corners on a border between colours, so the border stays put.
    if (coloured)
        for (std::uint32_t t = 0; t < triangles.size(); ++t) {
            if (!alive[t]) continue;
            const auto& tri = triangles[t];
            for (int e = 0; e < 3; ++e) {
                const std::uint32_t a = tri[e], b = tri[(e + 1) % 3];
                if (!SameColour(colors[a], colors[b])) locked[a] = locked[b] = 1;
            }
        }

    // The kept normal shades where the others' did: only nearly alike ones
    // may stand in, or highlights would shift. `turn`: the widest angle from
    // a corner's normal to those of the corners that went into it.
    std::vector<float> turn(n, 0.0f);
    const auto alike = [&](std::uint32_t from, std::uint32_t to) {
        return !withNormals || AngleBetween(normals[from], normals[to]) + turn[from] <= kWidestTurn;
    };

    std::vector<std::uint32_t> version(n, 0);
    std::priority_queue<Collapse, std::vector<Collapse>, std::greater<Collapse>> queue;
    const auto consider = [&](std::uint32_t from, std::uint32_t to) {
        if (locked[from] || !alike(from, to)) return;
        Quadric sum = quadrics[from];
        sum += quadrics[to];
        queue.push({sum.MeanAt(positions[to]), from, to, version[from], version[to]});
    };
    const auto neighbours = [&](std::uint32_t v, std::vector<std::uint32_t>& out) {
        out.clear();
        for (std::uint32_t t : around[v])
            if (alive[t])
                for (std::uint32_t w : triangles[t])
                    if (w != v && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    };
    std::vector<std::uint32_t> ring, otherRing;
    for (std::uint32_t v = 0; v < n; ++v) {
        neighbours(v, ring);
        for (std::uint32_t w : ring) consider(v, w);
    }

    std::size_t live = static_cast<std::size_t>(std::count(alive.begin(), alive.end(), 1));
    const std::size_t start = live;
    std::vector<std::uint32_t> into(n);   // where each vertex went; itself while it stays
    for (std::uint32_t v = 0; v < n; ++v) into[v] = v;
    while (live > target && !queue.empty()) {
        const Collapse c = queue.top();
        queue.pop();
        if (c.fromVersion != version[c.from] || c.toVersion != version[c.to]) continue;   // stale
        if (c.cost > maxCost) break;
        if (!alike(c.from, c.to)) continue;
        // The edge must still exist, and joining its ends must not pinch the
        // surface: they may share only the two corners across the edge.
        neighbours(c.from, ring);
        if (std::find(ring.begin(), ring.end(), c.to) == ring.end()) continue;
        neighbours(c.to, otherRing);
        int shared = 0;
        for (std::uint32_t w : ring) shared += std::find(otherRing.begin(), otherRing.end(), w) != otherRing.end();
        if (shared > 2) continue;
        // No triangle may turn over or collapse to a sliver.
        bool folds = false;
        for (std::uint32_t t : around[c.from]) {
            if (!alive[t]) continue;
            const auto& tri = triangles[t];
            if (tri[0] == c.to || tri[1] == c.to || tri[2] == c.to) continue;
            std::array<Vector3, 3> p{positions[tri[0]], positions[tri[1]], positions[tri[2]]};
            const Vector3 before = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
            for (int k = 0; k < 3; ++k)
                if (tri[static_cast<std::size_t>(k)] == c.from) p[static_cast<std::size_t>(k)] = positions[c.to];
            const Vector3 after = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
            if (Vector3::Dot(before, after) <= 0.2f * before.magnitude() * after.magnitude() ||
                after.sqrMagnitude() < 1e-4f * before.sqrMagnitude()) {
                folds = true;
                break;
            }
        }
        if (folds) continue;

        for (std::uint32_t t : around[c.from]) {
            if (!alive[t]) continue;
            auto& tri = triangles[t];
            if (tri[0] == c.to || tri[1] == c.to || tri[2] == c.to) {
                alive[t] = 0;
                --live;
                continue;
            }
            for (std::uint32_t& v : tri)
                if (v == c.from) v = c.to;
            around[c.to].push_back(t);
        }
        around[c.from].clear();
        quadrics[c.to] += quadrics[c.from];
        into[c.from] = c.to;
        if (withNormals)
            turn[c.to] = std::max(turn[c.to], AngleBetween(normals[c.from], normals[c.to]) + turn[c.from]);
        // Only the kept corner's costs changed.
        ++version[c.from];
        ++version[c.to];
        neighbours(c.to, ring);
        for (std::uint32_t w : ring) {
            consider(c.to, w);
            consider(w, c.to);
        }
    }
    if (live * 4 > start * 3) return {};
    DistantLod lod;
    lod.indices.reserve(live * 3);
    for (std::uint32_t t = 0; t < triangles.size(); ++t)
        if (alive[t]) lod.indices.insert(lod.indices.end(), triangles[t].begin(), triangles[t].end());
    // The error: how far each vertex that went lies from the triangles
    // round the corner it went into and round that corner's neighbours.
    for (std::uint32_t v = 0; v < n; ++v) {
        if (into[v] == v) continue;
        std::uint32_t kept = into[v];
        while (into[kept] != kept) kept = into[kept];
        float nearest = Mathf::Infinity;
        const auto fan = [&](std::uint32_t corner) {
            for (std::uint32_t t : around[corner])
                if (alive[t]) {
                    const auto& tri = triangles[t];
                    nearest = std::min(nearest, DistanceToTriangle(positions[v], positions[tri[0]], positions[tri[1]],
                                                                   positions[tri[2]]));
                }
        };
        fan(kept);
        neighbours(kept, ring);
        for (std::uint32_t w : ring) fan(w);
        lod.error = std::max(lod.error, nearest);
    }
    return lod;
}

}  // namespace kiln::detail
