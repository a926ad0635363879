#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/nav/detail/NavLibraryStats.h"
#include "engine/nav/detail/NavMeshData.h"

#include <map>
#include <memory>
#include <vector>

namespace kiln {
class NavMeshAgent;
class NavMeshObstacle;
}

namespace kiln::detail {

/// The navigation module's state for one engine run: each surface's built
/// mesh, the carving obstacles, the agents to update. Held by the engine
/// context, so each run (and test world) starts with none; updated each frame
/// in the BeforeUpdate phase: pending builds, moved obstacles, carving, agents.
class NavWorld {
public:
    static NavWorld& Get();

    // Surfaces, kept in creation order (queries use the first that fits).
    void AddSurface(InstanceID surface);
    void RemoveSurface(InstanceID surface);
    /// Replaces the surface's mesh (nullptr: none) after a build; the
    /// current carving obstacles are applied to it.
    void Install(InstanceID surface, std::unique_ptr<NavMeshData> data);
    /// Drops the surface's mesh; with `rebuildLater` it builds again on its
    /// own once active and enabled, else only on BuildNavMesh.
    void DropData(InstanceID surface, bool rebuildLater);
    void RemoveAll();
    bool HasData(InstanceID surface) const;
    /// Builds every active, enabled surface still waiting for its first build.
    void EnsureBuilt();
    bool isBuilding() const { return _building; }
    void SetBuilding(bool building) { _building = building; }

    /// Built meshes in surface order, pending builds and carving applied; a
    /// loan valid until the next call.
    const std::vector<NavMeshData*>& Meshes();
    NavMeshData* FindMesh(int serial);

    void RefreshLink(InstanceID link);

    /// The world box a carving obstacle cuts out now.
    static NavObstacleBox BoxOf(const NavMeshObstacle& obstacle);
    void SetObstacle(InstanceID obstacle, const NavObstacleBox& box);
    void RemoveObstacle(InstanceID obstacle);

    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(InstanceID agent);

    void Tick();
    void Reset();

    /// Time inside Recast and Detour since the last ResetStats (kept across Reset).
    const NavLibraryStats& stats() const { return _libraryStats; }
    NavLibraryStats& mutableStats() { return _libraryStats; }
    void ResetStats() { _libraryStats = NavLibraryStats(); }

private:
    struct SurfaceRecord {
        InstanceID surface = 0;
        bool autoBuild = true;    // builds on its own when it has not tried yet
        bool attempted = false;
        std::unique_ptr<NavMeshData> data;
    };
    SurfaceRecord* RecordOf(InstanceID surface);
    void MoveObstacles();

    std::vector<SurfaceRecord> _surfaces;
    std::map<InstanceID, NavObstacleBox> _obstacles;
    // Refs, typed when added: each tick takes them without a type check.
    std::vector<Ref<NavMeshAgent>> _agents;
    std::vector<Ref<NavMeshAgent>> _agentScratch;   // Tick's snapshot of _agents, kept for its storage
    std::vector<NavMeshData*> _meshes;   // Meshes()'s answer, kept to plan without allocating
    bool _building = false;

    NavLibraryStats _libraryStats;
};

}  // namespace kiln::detail
