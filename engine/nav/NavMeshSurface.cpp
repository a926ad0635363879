/*
 * Turns the objects a surface selects into a nav mesh and hands the result to NavWorld; the
 * surface keeps only its settings and reaches its mesh through its instance ID. BuildNavMesh works
 * in a fixed order: checked settings, source objects, triangles, then links, because link ends are
 * dropped onto the triangles. The sizes and angles of a build come from the checked copy, so a bad
 * field never reaches the geometry or mesh code. Start asks NavWorld to ensure a build, while
 * OnDisable and RemoveData make it drop the data.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSourceRegistry.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/nav/detail/NavBuildGeometry.h"
#include "engine/nav/detail/NavMeshData.h"
#include "engine/nav/detail/NavRegistration.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"

#include <cmath>
#include <string>
#include <vector>

namespace kiln {

namespace {

std::string Quoted(const Object& object) { return "'" + object.name() + "'"; }

}  // namespace

NavMeshSurface::NavMeshSurface() { detail::NavWorld::Get().AddSurface(GetInstanceID()); }

NavMeshSurface::~NavMeshSurface() { detail::NavWorld::Get().RemoveSurface(GetInstanceID()); }

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& type) {
    type.Field("agentRadius", &NavMeshSurface::_agentRadius)
        .Field("agentHeight", &NavMeshSurface::_agentHeight)
        .Field("agentSlope", &NavMeshSurface::_agentSlope)
        .Field("agentClimb", &NavMeshSurface::_agentClimb)
        .Field("cellSize", &NavMeshSurface::_cellSize)
        .Field("cellHeight", &NavMeshSurface::_cellHeight)
        .Field("tileSize", &NavMeshSurface::_tileSize)
        .Field("collectObjects", &NavMeshSurface::_collectObjects)
        .Field("layerMask", &NavMeshSurface::_layerMask);
}

void NavMeshSurface::Start() { detail::NavWorld::Get().EnsureBuilt(); }

// Passes true where RemoveData passes false: a disabled surface builds anew once it is enabled
// again, while after RemoveData the mesh does not come back on its own.
void NavMeshSurface::OnDisable() { detail::NavWorld::Get().DropData(GetInstanceID(), true); }

bool NavMeshSurface::hasData() const { return detail::NavWorld::Get().HasData(GetInstanceID()); }

void NavMeshSurface::RemoveData() { detail::NavWorld::Get().DropData(GetInstanceID(), false); }

namespace {

// The fields as the build uses them: bad values are reported and replaced.
detail::NavBuildSettings CheckedSettings(const NavMeshSurface& surface) {
    const detail::NavBuildSettings defaults;
    // The finite test is needed beside `ok`: infinity passes a test such as `> 0`, while NaN fails
    // both.
    const auto check = [&](float value, bool ok, float fallback, const char* field) {
        if (std::isfinite(value) && ok) return value;
        Debug::LogError("[NavMeshSurface] " + Quoted(surface) + ": field '" + field + "' is " + std::to_string(value) +
                            "; using " + std::to_string(fallback),
                        &surface);
        return fallback;
    };
    detail::NavBuildSettings s;
    s.agentRadius = check(surface.agentRadius(), surface.agentRadius() > 0.0f, defaults.agentRadius, "agentRadius");
    // Must be settled before cellHeight, whose test and fallback read it. With an agentHeight of
    // 0.2, a cellHeight of 0.1 is refused (0.3 is more than 0.2) and becomes 0.2 / 20 = 0.01.
    s.agentHeight = check(surface.agentHeight(), surface.agentHeight() > 0.0f, defaults.agentHeight, "agentHeight");
    s.agentSlope = check(surface.agentSlope(), surface.agentSlope() >= 0.0f && surface.agentSlope() <= 90.0f,
                         defaults.agentSlope, "agentSlope");
    s.agentClimb = check(surface.agentClimb(), surface.agentClimb() >= 0.0f, defaults.agentClimb, "agentClimb");
    s.cellSize = check(surface.cellSize(), surface.cellSize() > 0.0f, defaults.cellSize, "cellSize");
    // Recast needs the agent to be at least three cells tall.
    s.cellHeight = check(surface.cellHeight(), surface.cellHeight() > 0.0f && surface.cellHeight() * 3.0f <= s.agentHeight,
                         s.agentHeight / 20.0f, "cellHeight");
    const int tileSize = surface.tileSize();
    s.tileSize = static_cast<int>(check(static_cast<float>(tileSize), tileSize >= 16 && tileSize <= 255,
                                        static_cast<float>(defaults.tileSize), "tileSize"));
    return s;
}

std::vector<const GameObject*> SourceObjects(const NavMeshSurface& surface) {
    std::vector<const GameObject*> objects;
    const auto take = [&](const GameObject& object) {
        // The mask holds one bit per layer: layer 3 passes when bit value 8 is set. The default
        // mask of -1 has all bits set and lets every layer through.
        if ((surface.layerMask().value & (1 << object.layer())) != 0) objects.push_back(&object);
        return true;
    };
    if (surface.collectObjects() == CollectObjects::Children) {
        surface.gameObject().WalkHierarchy(false, take);
    } else {
        for (const GameObject* object : FindAllGameObjects())
            if (object->activeInHierarchy()) take(*object);
    }
    return objects;
}

std::vector<detail::NavLinkRecord> CollectLinks(const detail::NavBuildGeometry& geometry,
                                                const detail::NavBuildSettings& settings) {
    std::vector<detail::NavLinkRecord> links;
    // Inactive links are collected too. They enter the mesh with their flags off, so enabling one
    // later needs a flag change and no new build.
    for (const OffMeshLink* link : FindObjectsOfType<OffMeshLink>(true)) {
        const Transform* start = link->startTransform();
        const Transform* end = link->endTransform();
        if (!start || !end) {
            Debug::LogWarning("[OffMeshLink] " + Quoted(*link) + ": the start or end transform is missing; left out of the nav mesh",
                              link);
            continue;
        }
        // The area later becomes a bit position in 16-bit polygon flags, so it has to be in range
        // before it is recorded.
        int area = link->area();
        if (area < 0 || area >= NavMesh::MaxAreas) {
            Debug::LogError("[OffMeshLink] " + Quoted(*link) + ": field 'area' is " + std::to_string(area) + "; using 0", link);
            area = 0;
        }
        detail::NavLinkRecord record;
        // The record holds the ID, not a pointer, because the component may be destroyed while the
        // mesh lives on. Direction and area are copied, so changes to them wait for the next
        // build.
        record.link = link->GetInstanceID();
        // With a climb of 0.4 and a height of 2, a marker at y = 1 lands on the highest walkable
        // floor between -1 and 1.4, or stays where it is when there is none.
        record.start = geometry.DropOntoFloor(start->position(), settings.agentClimb, settings.agentHeight);
        record.end = geometry.DropOntoFloor(end->position(), settings.agentClimb, settings.agentHeight);
        record.biDirectional = link->biDirectional();
        record.area = area;
        links.push_back(record);
    }
    return links;
}

}  // namespace

bool NavMeshSurface::BuildNavMesh() {
    detail::NavWorld& world = detail::NavWorld::Get();
    if (!KILN_ASSERT(!world.isBuilding(), "NavMeshSurface::BuildNavMesh: do not build from inside a nav mesh build")) return false;
    // Set before the sources are collected, so that a collector calling BuildNavMesh runs into the
    // assert above.
    world.SetBuilding(true);

    const detail::NavBuildSettings settings = CheckedSettings(*this);
    std::vector<NavMeshBuildSource> sources;
    for (const GameObject* object : SourceObjects(*this)) NavMeshSourceRegistry::CollectFrom(*object, sources);
    detail::NavBuildGeometry geometry;
    for (const NavMeshBuildSource& source : sources) geometry.Append(source, settings.agentSlope);

    std::unique_ptr<detail::NavMeshData> data;
    if (geometry.empty())
        Debug::LogWarning("[NavMeshSurface] " + Quoted(*this) + ": no source geometry found; no nav mesh built", this);
    else
        data = detail::NavMeshData::Build(settings, geometry, CollectLinks(geometry, settings), Quoted(*this));

    world.SetBuilding(false);
    // Read before the move, which leaves `data` null. Install also runs with null data, so a
    // failed or empty build does not keep the old mesh.
    const bool built = data != nullptr;
    world.Install(GetInstanceID(), std::move(data));
    return built;
}

void detail::RegisterNavMeshSurface() { RegisterEnum<CollectObjects>("CollectObjects", {{"All", 0}, {"Children", 1}}); }

}  // namespace kiln
