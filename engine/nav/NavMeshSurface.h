#pragma once

#include "engine/core/Behaviour.h"
#include "engine/scene/LayerMask.h"

namespace kiln {

/// Which objects a NavMeshSurface takes its geometry from.
enum class CollectObjects : int {
    All = 0,        // every active object of the loaded scenes
    Children = 1,   // the surface's own object and its active descendants
};

/// Builds a nav mesh from static geometry for one kind of agent (radius,
/// height, max slope, max step) and keeps it while it is active.
///
/// What goes in: the sources NavMeshSourceRegistry finds on the objects that
/// `collectObjects` and `layerMask` select, read once per build, plus every
/// OffMeshLink in the loaded scenes (active or not; each is usable while it
/// is active, enabled and activated). The mesh is tiled (`tileSize` cells of
/// `cellSize` metres, about 21 m by default) so NavMeshObstacles can carve it at
/// run time: smaller tiles carve faster, larger ones plan faster.
///
/// When it builds:
///  1. on its own once: at its Start, or earlier at the first nav query
///     (NavMesh, NavMeshAgent) made while it is active and enabled, so a
///     query inside another object's Awake during a scene load already
///     finds the mesh;
///  2. on BuildNavMesh, which replaces the current mesh.
/// Disabling or destroying the surface drops its mesh; enabling it again
/// builds anew (step 1). After NavMesh::RemoveAllNavMeshData only
/// BuildNavMesh builds. Changes of the fields apply at the next build.
///
/// Bad fields (sizes not above 0, a slope outside 0..90, a tile size outside
/// 16..255) are reported with one error naming the object and field, and the
/// build uses the default. Geometry larger than 64 x 64 tiles is refused with
/// an error (raise tileSize or cellSize).
class NavMeshSurface final : public Behaviour {
    KILN_COMPONENT(NavMeshSurface, kiln::Behaviour);

public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    float agentRadius() const { return _agentRadius; }      // metres; the mesh keeps this far from walls
    void SetAgentRadius(float metres) { _agentRadius = metres; }
    float agentHeight() const { return _agentHeight; }      // metres of free space needed above the floor
    void SetAgentHeight(float metres) { _agentHeight = metres; }
    float agentSlope() const { return _agentSlope; }        // degrees, steepest walkable floor
    void SetAgentSlope(float degrees) { _agentSlope = degrees; }
    float agentClimb() const { return _agentClimb; }        // metres, highest step walked up
    void SetAgentClimb(float metres) { _agentClimb = metres; }
    float cellSize() const { return _cellSize; }            // metres, horizontal sampling step
    void SetCellSize(float metres) { _cellSize = metres; }
    float cellHeight() const { return _cellHeight; }        // metres, vertical sampling step
    void SetCellHeight(float metres) { _cellHeight = metres; }
    int tileSize() const { return _tileSize; }              // cells per tile side
    void SetTileSize(int cells) { _tileSize = cells; }
    CollectObjects collectObjects() const { return _collectObjects; }
    void SetCollectObjects(CollectObjects collect) { _collectObjects = collect; }
    LayerMask layerMask() const { return _layerMask; }
    void SetLayerMask(LayerMask mask) { _layerMask = mask; }

    /// Builds the nav mesh now, replacing this surface's current one; true
    /// when a mesh was built. Empty geometry gives no mesh (a warning); a
    /// failed build leaves no mesh (an error). Do not call it from a
    /// NavMeshSourceRegistry collector.
    bool BuildNavMesh();
    /// Drops this surface's nav mesh (it does not rebuild on its own).
    void RemoveData();
    bool hasData() const;

    static void Reflect(TypeBuilder<NavMeshSurface>& type);

protected:
    void Start() override;
    void OnDisable() override;

private:
    float _agentRadius = 0.5f;
    float _agentHeight = 2.0f;
    float _agentSlope = 45.0f;
    float _agentClimb = 0.4f;
    float _cellSize = 1.0f / 6.0f;
    float _cellHeight = 0.1f;
    int _tileSize = 128;
    CollectObjects _collectObjects = CollectObjects::All;
    LayerMask _layerMask = -1;
};

}  // namespace kiln
