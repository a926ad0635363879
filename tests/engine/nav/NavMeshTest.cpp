/*
 * Puts the NavMesh queries through paths, point sampling, bad input, blocked targets and removed
 * data. The course helper only adds a surface; the mesh is built by the first query or frame that
 * follows. A partial path still makes CalculatePath return true, so the status must be read as
 * well, while false goes with an invalid status and no corners. The last test follows one surface
 * through removal, a rebuild by hand and being switched off and on.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshSurface.h"
#include "engine/core/math/Mathf.h"
#include "engine/test/World.h"
#include "tests/engine/nav/NavTestCourse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using kiln::NavMesh;
using kiln::NavMeshHit;
using kiln::NavMeshPath;
using kiln::NavMeshPathStatus;
using kiln::Vector3;

// Floor 20 x 20; a wall across z = 0 from x = -10 to 6 leaves a way round at x 6..10.
void AddWallCourse(kiln::test::World& world) {
    navtest::AddFloor(world);
    navtest::AddWall(world, -10.0f, 6.0f);
    navtest::AddSurface(world);
}

TEST(NavMeshTest, PathGoesRoundTheEndOfAWall) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AddWallCourse(world);

    // No frame has run: the surface builds at this first query.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5.0f, 0.1f);
    EXPECT_NEAR(path.corners.front().z, -5.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().x, -5.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.1f);
    // It turns past the wall's end, keeping about the agent radius from it.
    const float maxX = navtest::MaxCornerX(path);
    EXPECT_GT(maxX, 6.2f);
    EXPECT_LT(maxX, 7.5f);
    // The lower bound catches a path that scrapes the wall, the upper one a mesh cut back too far
    // from it.
    const float clearance = navtest::Clearance(path, -10.0f, 6.0f, -0.25f, 0.25f);
    EXPECT_GT(clearance, 0.4f);
    EXPECT_LT(clearance, 0.9f);
    for (const Vector3& c : path.corners) EXPECT_NEAR(c.y, 0.0f, 0.25f) << c.ToString();
    // Straight through would be 10 m; round the end is about 25 m.
    EXPECT_NEAR(navtest::Length(path), 2.0f * std::hypot(11.5f, 5.0f), 1.5f);
}

TEST(NavMeshTest, SamplePositionFindsTheFloorWithinTheDistanceOnly) {
    struct Case {
        const char* name;
        Vector3 point;
        float maxDistance;
        int areaMask;
        bool hit;
    };
    // The two wall cases ask at the wall's centre. The mesh begins more than 0.5 m away in z, so a
    // 0.4 m search misses it and a 1.5 m search reaches it. The jump case stands on the floor but
    // asks for area bit 2, which the floor does not have.
    const Case cases[] = {
        {"on the floor", {3.0f, 0.3f, 3.0f}, 1.0f, NavMesh::AllAreas, true},
        {"1.5 m above, 1 m search", {3.0f, 1.5f, 3.0f}, 1.0f, NavMesh::AllAreas, false},
        {"1.5 m above, 2 m search", {3.0f, 1.5f, 3.0f}, 2.0f, NavMesh::AllAreas, true},
        {"inside the wall", {0.0f, 0.0f, 0.0f}, 0.4f, NavMesh::AllAreas, false},
        {"beside the wall", {0.0f, 0.0f, 0.0f}, 1.5f, NavMesh::AllAreas, true},
        {"far off the course", {100.0f, 0.0f, 100.0f}, 5.0f, NavMesh::AllAreas, false},
        {"jump area only", {3.0f, 0.3f, 3.0f}, 1.0f, 1 << 2, false},
        {"zero distance", {3.0f, 0.0f, 3.0f}, 0.0f, NavMesh::AllAreas, false},
        {"not finite", {kiln::Mathf::Infinity, 0.0f, 0.0f}, 1.0f, NavMesh::AllAreas, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        AddWallCourse(world);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, c.areaMask), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (!c.hit) {
            // Infinity on a miss means that a caller comparing distances cannot take it for a
            // close hit.
            EXPECT_EQ(hit.distance, kiln::Mathf::Infinity);
            continue;
        }
        EXPECT_LE(hit.distance, c.maxDistance);
        // The distance is the full one in three dimensions, height included, from the point asked
        // for to the point found.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-4f);
        EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
        // Half the wall's thickness is 0.25 m, and the agent radius comes on top of that.
        EXPECT_GT(std::fabs(hit.position.z), 0.5f) << "the nav mesh keeps a radius from the wall";
        EXPECT_GT(hit.normal.y, 0.99f);
        // The mask names the area that was hit, here area 0 of the plain floor, and does not echo
        // the mask passed in.
        EXPECT_EQ(hit.mask, 1 << 0);
    }
}

TEST(NavMeshTest, BadQueriesGiveAnInvalidPathWithoutCrashing) {
    struct Case {
        const char* name;
        bool withCourse;
        Vector3 source;
        Vector3 target;
        int areaMask;
    };
    const float nan = std::nanf("");
    // The target 30 m up lies over good floor, so the search for its nearest polygon must be
    // limited in height too. An area mask of 0 allows no polygon, although both points are on the
    // mesh.
    const Case cases[] = {
        {"target far off the mesh", true, {-5.0f, 0.0f, -5.0f}, {500.0f, 0.0f, 500.0f}, NavMesh::AllAreas},
        {"target high above the mesh", true, {-5.0f, 0.0f, -5.0f}, {-5.0f, 30.0f, 5.0f}, NavMesh::AllAreas},
        {"source off the mesh", true, {-50.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas},
        {"source not finite", true, {nan, 0.0f, 0.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas},
        {"no area allowed", true, {-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, 0},
        {"no nav mesh at all", false, {-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        if (c.withCourse) AddWallCourse(world);
        NavMeshPath path;
        // Filled as if by an earlier success, so that a failed query which leaves the old result
        // in place is caught.
        path.corners = {Vector3::one()};
        path.status = NavMeshPathStatus::PathComplete;
        EXPECT_FALSE(NavMesh::CalculatePath(c.source, c.target, c.areaMask, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST(NavMeshTest, UnreachableTargetOnTheMeshGivesAPartialPathToTheNearestPoint) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    navtest::AddFloor(world);
    // Spans the whole 20 m of the floor, so the two halves of the mesh are not joined.
    navtest::AddWall(world, -10.0f, 10.0f);   // no way round
    navtest::AddSurface(world);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    // The path has to stop on the starting side, off the wall's face at z = -0.25, and straight
    // across from the target at x = -5.
    EXPECT_LT(path.corners.back().z, -0.5f);
    EXPECT_NEAR(path.corners.back().x, -5.0f, 0.5f);
}

TEST(NavMeshTest, RemovedDataStaysGoneUntilBuiltAgain) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AddWallCourse(world);
    world.Step(1);
    // Looked up by the name AddSurface gives it, since the course helper does not return the
    // surface.
    auto* surface = kiln::GameObject::Find("Surface")->GetComponent<kiln::NavMeshSurface>();
    ASSERT_TRUE(surface->hasData());

    NavMesh::RemoveAllNavMeshData();
    // Frames and the query below are what would build a new surface's mesh. After a removal
    // neither may do so, and only a call to BuildNavMesh or switching the surface off and on
    // brings it back.
    world.Step(2);
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
    EXPECT_FALSE(surface->hasData());

    EXPECT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));

    // Disabled, the surface drops its mesh; enabled again, it builds anew.
    surface->SetEnabled(false);
    EXPECT_FALSE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
    // No build call or frame follows, so the next query alone must find the mesh again.
    surface->SetEnabled(true);
    EXPECT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
}

}  // namespace
