/*
 * Checks the running totals that NavWorld keeps of the navigation library's calls and time. One
 * build, a path query and a carving obstacle run in turn, and a copy of the stats is taken after
 * each, so that later copies can be compared with earlier ones. The totals sit in the NavWorld
 * reached through Get(), so they are reset before the first measurement.
 */
#include "engine/nav/detail/NavWorld.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"
#include "tests/engine/nav/NavTestCourse.h"

#include <gtest/gtest.h>

namespace {

using kiln::NavMesh;
using kiln::NavMeshPath;
using kiln::Vector3;
using kiln::detail::NavLibraryStats;
using kiln::detail::NavWorld;

TEST(NavLibraryStatsTest, BuildQueriesAndCarvingEachAddTheirOwnLibraryTimeUntilReset) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    navtest::AddFloor(world);
    navtest::AddWall(world, -10.0f, 6.0f);
    NavWorld& nav = NavWorld::Get();
    nav.ResetStats();
    // Built by hand: left alone, the surface would build at the first query, and the build could
    // not be measured with queries still at 0.
    ASSERT_TRUE(navtest::AddSurface(world).BuildNavMesh());
    const NavLibraryStats built = nav.stats();
    EXPECT_EQ(built.builds, 1);
    EXPECT_GT(built.buildSeconds, 0.0);
    EXPECT_EQ(built.queries, 0);
    EXPECT_EQ(built.rebuilds, 0);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
    const NavLibraryStats planned = nav.stats();
    EXPECT_EQ(planned.queries, 4) << "two nearest polygons, the path, its corners";
    EXPECT_GT(planned.querySeconds, 0.0);
    EXPECT_EQ(planned.buildSeconds, built.buildSeconds);

    kiln::GameObject& door = world.CreateObject("Door");
    door.transform().SetPosition({8.0f, 1.0f, 0.0f});
    auto* obstacle = door.AddComponent<kiln::NavMeshObstacle>();
    obstacle->SetSize({4.5f, 2.0f, 0.3f});
    obstacle->SetCarving(true);
    // The door spans x 5.75 to 10.25 and shuts the way round the wall at 6..10. No frame has run
    // since it was added, so this query has to bring in the carving itself. The call still returns
    // true, and its four library queries raise the count from 4 to 8.
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, NavMesh::AllAreas, path));
    const NavLibraryStats carved = nav.stats();
    EXPECT_GT(carved.rebuilds, 0);
    EXPECT_GT(carved.rebuildSeconds, 0.0);
    EXPECT_EQ(carved.queries, 8);
    EXPECT_DOUBLE_EQ(carved.librarySeconds(), carved.buildSeconds + carved.rebuildSeconds + carved.querySeconds);

    nav.ResetStats();
    const NavLibraryStats reset = nav.stats();
    EXPECT_EQ(reset.builds, 0);
    EXPECT_EQ(reset.queries, 0);
    EXPECT_EQ(reset.rebuilds, 0);
    EXPECT_EQ(reset.librarySeconds(), 0.0);
}

}  // namespace
