/*
 * Runs a table of source geometry through a surface and samples one point to see whether it became
 * walkable. Each case gets a fresh world, and its setUp fills the scene and may still change the
 * surface, because the mesh is not built until the sample query asks for it. The collector
 * registry is reached through static calls and not through the world, so it is emptied by hand
 * after each case.
 */
#include "engine/nav/NavMeshSourceGeometry.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSourceRegistry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kiln::NavMesh;
using kiln::NavMeshSourceGeometry;
using kiln::NavMeshSurface;
using kiln::Vector3;

const std::vector<Vector3> kQuad = {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}};
const std::vector<int> kFacingUp = {0, 2, 1, 0, 3, 2};     // clockwise seen from above
// The same quad wound the other way. For 0, 1, 2 the edges (10, 0, 0) and (10, 0, 10) have the
// cross product (0, -100, 0), which points down.
const std::vector<int> kFacingDown = {0, 1, 2, 0, 2, 3};

// Gives a setUp what it may change. It holds only references, so it must not outlive the case's
// world and surface.
struct Scene {
    kiln::test::World& world;
    NavMeshSurface& surface;
    NavMeshSourceGeometry& Geometry(const char* name) {
        return *world.CreateObject(name).AddComponent<NavMeshSourceGeometry>();
    }
};

TEST(NavMeshSourceGeometryTest, SurfaceWalksOnTheGeometryItSelects) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> setUp;
        bool walkable;
        const char* error = nullptr;   // an error this case must log
    };
    const Case cases[] = {
        {"boxes from scene data",
         [](Scene& s) {
             // An ASSERT that fails in here leaves only the lambda, and the case still goes on to
             // its query.
             ASSERT_TRUE(kiln::Reflection::SetField(
                 s.Geometry("Floor"), "boxes", kiln::Json::parse(R"([{"center": [0, -0.5, 0], "size": [10, 1, 10]}])")));
         },
         true},
        {"triangles facing up", [](Scene& s) { s.Geometry("Floor").AddTriangles(kQuad, kFacingUp); }, true},
        {"triangles facing down", [](Scene& s) { s.Geometry("Floor").AddTriangles(kQuad, kFacingDown); }, false},
        {"mirrored object keeps its fronts",
         [](Scene& s) {
             NavMeshSourceGeometry& floor = s.Geometry("Floor");
             // A mirrored axis reverses the winding of every triangle. The build has to make up
             // for that, or this floor would face down like the case above.
             floor.transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
             floor.AddTriangles(kQuad, kFacingUp);
         },
         true},
        {"not walkable area",
         [](Scene& s) {
             NavMeshSourceGeometry& floor = s.Geometry("Floor");
             floor.AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
             floor.SetArea(NavMesh::GetAreaFromName("Not Walkable"));
         },
         false},
        {"layer outside the mask",
         [](Scene& s) {
             NavMeshSourceGeometry& floor = s.Geometry("Floor");
             floor.AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
             floor.gameObject().SetLayer(3);
             // Clears bit 3 alone, the layer the floor was just put on.
             s.surface.SetLayerMask(~(1 << 3));
         },
         false},
        {"children only, floor elsewhere",
         [](Scene& s) {
             s.Geometry("Floor").AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
             s.surface.SetCollectObjects(kiln::CollectObjects::Children);
         },
         false},
        {"children only, floor below the surface",
         [](Scene& s) {
             NavMeshSourceGeometry& floor = s.Geometry("Floor");
             floor.AddBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
             // The only difference from the case before: the floor now hangs under the surface, so
             // collecting children finds it.
             floor.transform().SetParent(&s.surface.transform());
             s.surface.SetCollectObjects(kiln::CollectObjects::Children);
         },
         true},
        {"registered collector",
         [](Scene& s) {
             s.world.CreateObject("Collected");
             // The collector runs at the build, after setUp has returned, so it captures nothing
             // and picks out its object by name.
             kiln::NavMeshSourceRegistry::AddCollector("test", [](const kiln::GameObject& object, auto& out) {
                 if (object.name() == "Collected")
                     out.push_back(kiln::NavMeshSourceRegistry::MakeBox(object.transform().localToWorldMatrix(),
                                                                        {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}));
             });
         },
         true},
        {"index out of range",
         [](Scene& s) { s.Geometry("Floor").AddTriangles(kQuad, {0, 2, 7}); }, false, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        Scene scene{world, *world.CreateObject("Surface").AddComponent<NavMeshSurface>()};
        c.setUp(scene);
        kiln::NavMeshHit hit;
        // The point is 0.2 m above the floor's top at y = 0, well within the 0.5 m search.
        EXPECT_EQ(NavMesh::SamplePosition({1.0f, 0.2f, 1.0f}, hit, 0.5f, NavMesh::AllAreas), c.walkable);
        if (c.error) {
            // Index 7 is beyond the quad's four corners. The bad call must be reported once, and
            // its triangle must give no floor.
            EXPECT_EQ(log.Count(kiln::LogType::Error, c.error), 1);
        }
        // Done for every case, though only one adds a collector, so that none is left to feed
        // later builds.
        kiln::NavMeshSourceRegistry::RemoveCollector("test");
    }
}

}  // namespace
