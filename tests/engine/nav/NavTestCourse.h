#pragma once

// Small courses for the nav tests, built from NavMeshSourceGeometry boxes.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSourceGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/test/World.h"

#include <algorithm>
#include <cmath>

namespace navtest {

/// A static box whose centre is `center` and full size `size`.
inline kiln::GameObject& AddBox(kiln::test::World& world, const char* name, kiln::Vector3 center, kiln::Vector3 size) {
    kiln::GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(center);
    object.AddComponent<kiln::NavMeshSourceGeometry>()->AddBox({}, size);
    return object;
}

/// A 20 x 20 floor with its top at y = 0, centred on the origin.
inline void AddFloor(kiln::test::World& world) { AddBox(world, "Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}); }

/// A 2 m high, 0.5 m thick wall along x from x0 to x1 at z = 0.
inline void AddWall(kiln::test::World& world, float x0, float x1) {
    AddBox(world, "Wall", {(x0 + x1) * 0.5f, 1.0f, 0.0f}, {x1 - x0, 2.0f, 0.5f});
}

inline kiln::NavMeshSurface& AddSurface(kiln::test::World& world) {
    return *world.CreateObject("Surface").AddComponent<kiln::NavMeshSurface>();
}

/// Two platforms 4 m apart (z -10..-2 and 2..10) with nothing below; a jump
/// link joins their edges. Builds the surface too.
struct GapCourse {
    kiln::OffMeshLink* link = nullptr;

    explicit GapCourse(kiln::test::World& world) {
        AddBox(world, "Near", {0.0f, -0.5f, -6.0f}, {6.0f, 1.0f, 8.0f});
        AddBox(world, "Far", {0.0f, -0.5f, 6.0f}, {6.0f, 1.0f, 8.0f});
        kiln::GameObject& start = world.CreateObject("LinkStart");
        // Both ends placed above the floor, as markers often are: dropped onto it.
        start.transform().SetPosition({0.0f, 0.8f, -2.4f});
        kiln::GameObject& end = world.CreateObject("LinkEnd");
        end.transform().SetPosition({0.0f, 0.8f, 2.4f});
        link = world.CreateObject("Link").AddComponent<kiln::OffMeshLink>();
        link->SetStartTransform(&start.transform());
        link->SetEndTransform(&end.transform());
        link->SetArea(kiln::NavMesh::GetAreaFromName("Jump"));
        AddSurface(world);
    }
};

inline float MaxCornerX(const kiln::NavMeshPath& path) {
    float x = -1e9f;
    for (const kiln::Vector3& c : path.corners) x = std::max(x, c.x);
    return x;
}

inline float Length(const kiln::NavMeshPath& path) {
    float length = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) length += kiln::Vector3::Distance(path.corners[i - 1], path.corners[i]);
    return length;
}

/// The least horizontal distance between the path's segments and the
/// rectangle x0..x1, z0..z1 (sampled every 5 cm).
inline float Clearance(const kiln::NavMeshPath& path, float x0, float x1, float z0, float z1) {
    float least = 1e9f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const kiln::Vector3 a = path.corners[i - 1], b = path.corners[i];
        const int steps = 1 + static_cast<int>(kiln::Vector3::Distance(a, b) / 0.05f);
        for (int k = 0; k <= steps; ++k) {
            const kiln::Vector3 p = kiln::Vector3::Lerp(a, b, static_cast<float>(k) / static_cast<float>(steps));
            const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
            const float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
            least = std::min(least, std::hypot(dx, dz));
        }
    }
    return least;
}

}  // namespace navtest
