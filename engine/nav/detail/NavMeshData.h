#pragma once

#include "engine/core/Object.h"
#include "engine/core/math/Vector3.h"
#include "engine/nav/detail/NavLibraryStats.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class dtTileCache;
struct dtNavMeshCreateParams;

namespace kiln::detail {

struct NavBuildGeometry;

/// Checked build parameters (NavMeshSurface's fields), metres and degrees.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentSlope = 45.0f;
    float agentClimb = 0.4f;
    float cellSize = 1.0f / 6.0f;
    float cellHeight = 0.1f;
    int tileSize = 128;
};

/// An off-mesh link as read at build time (ends already dropped onto the floor).
struct NavLinkRecord {
    InstanceID link = 0;
    Vector3 start;
    Vector3 end;
    bool biDirectional = true;
    int area = 0;
};

/// A carving box in world space: centre, half size, turn about y.
struct NavObstacleBox {
    Vector3 center;
    Vector3 halfExtents;
    float yawDegrees = 0.0f;
};

/// The filter for an area mask: polygons of areas outside it are refused,
/// "Jump" costs 2.
dtQueryFilter MakeQueryFilter(int areaMask);
/// MakeQueryFilter's filter for `areaMask`, made again only when the mask
/// differs from the last call's: a loan valid until a call with another mask.
const dtQueryFilter& QueryFilterFor(int areaMask);

/// One built nav mesh: Detour's tiled mesh, the tile cache holding each
/// tile's floor layers (carved tiles are rebuilt from them), a query object,
/// and the off-mesh links baked in. Owned by NavWorld; every call is main-thread only. Polygon refs stay
/// valid until the tile holding them is rebuilt: `version` counts carving
/// changes so holders know when to check them again.
class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Builds from `geometry` (not empty); nullptr, with errors naming
    /// `owner`, when Recast or Detour fail or the area is too large.
    static std::unique_ptr<NavMeshData> Build(const NavBuildSettings& settings, const NavBuildGeometry& geometry,
                                              std::vector<NavLinkRecord> links, const std::string& owner);

    int serial() const { return _serial; }           // unique for the run, never 0
    std::uint64_t version() const { return _version; }
    const NavBuildSettings& settings() const { return _settings; }
    const dtNavMesh& mesh() const { return *_mesh; }
    /// Half size of the box in which a point finds "its" polygon.
    Vector3 queryExtents() const;

    /// Rebuilds the tiles that obstacle changes touched since the last call.
    /// A tile no obstacle touches any more gets back the polygons it was
    /// built with, without a rebuild.
    void Flush();

    bool FindNearest(Vector3 point, Vector3 halfExtents, const dtQueryFilter& filter, dtPolyRef& outRef,
                     Vector3& outPoint) const;
    /// Polygons from start to end; false when none. `outPartial` when the
    /// end polygon was not reached.
    bool FindPath(dtPolyRef startRef, Vector3 start, dtPolyRef endRef, Vector3 end, const dtQueryFilter& filter,
                  std::vector<dtPolyRef>& outPolys, bool& outPartial) const;
    /// FindPath and StraightPath in one, through the mesh's own buffers: the
    /// corners from start to end; false (no corners) when there is no path.
    bool PlanCorners(dtPolyRef startRef, Vector3 start, dtPolyRef endRef, Vector3 end, const dtQueryFilter& filter,
                     std::vector<Vector3>& outCorners, bool& outPartial) const;
    /// The corners of the straight path through `polys` (a loan valid until
    /// the next call); `end` is clamped into the last polygon.
    void StraightPath(Vector3 start, Vector3 end, const dtPolyRef* polys, int count, std::vector<Vector3>& outCorners,
                      std::vector<unsigned char>* outFlags = nullptr, std::vector<dtPolyRef>* outRefs = nullptr) const;
    /// Slides from `start` (in `startRef`) toward `end` over the surface;
    /// the polygons crossed go to `outVisited` (first: startRef). The result
    /// lies on the surface.
    bool MoveAlongSurface(dtPolyRef startRef, Vector3 start, Vector3 end, const dtQueryFilter& filter,
                          Vector3& outPosition, std::vector<dtPolyRef>& outVisited) const;
    bool IsValid(dtPolyRef ref) const;
    Vector3 PolyNormal(dtPolyRef ref) const;
    int PolyArea(dtPolyRef ref) const;
    /// The ends of an off-mesh link polygon in travel direction when entered from `previousRef`.
    bool LinkEnds(dtPolyRef previousRef, dtPolyRef linkRef, Vector3& outStart, Vector3& outEnd) const;

    void SetObstacle(InstanceID obstacle, const NavObstacleBox& box);
    void RemoveObstacle(InstanceID obstacle);

    /// The link record of an off-mesh link polygon; nullptr for other polygons.
    const NavLinkRecord* LinkOfPoly(dtPolyRef ref) const;
    /// Re-reads whether the link may be used and updates its polygons.
    void RefreshLink(InstanceID link);

private:
    struct Parts;
    struct TileGrid;
    /// A carving obstacle as the tile builds mark it, and the tile cache
    /// tiles (at most 8) it touches.
    struct CarveBox {
        bool oriented = false;
        float bmin[3] = {}, bmax[3] = {};                             // axis-aligned boxes
        float center[3] = {}, halfExtents[3] = {}, rotAux[2] = {};   // turned boxes
        unsigned int tiles[8] = {};
        int tileCount = 0;
    };
    NavMeshData();
    void LogBuildError(const std::string& what) const;
    void KeepShortLinks(std::vector<NavLinkRecord> links, float tileWorld);
    bool InitDetour(const TileGrid& grid);
    bool AddTiles(const TileGrid& grid, const NavBuildGeometry& geometry);
    void KeepUncarvedTiles();
    void ProcessTile(dtNavMeshCreateParams& params, unsigned char* polyAreas, unsigned short* polyFlags);
    unsigned short LinkFlags(std::size_t index) const;
    void MarkDirty(const CarveBox& box);
    bool RebuildTile(unsigned int tileRef);
    bool BuildCarvedTile(unsigned int tileRef, const std::vector<const CarveBox*>& boxes);
    bool RestoreUncarvedTile(unsigned int tileRef);
    void RefreshTileLinks(const dtMeshTile& tile);

    int _serial = 0;
    std::uint64_t _version = 0;
    std::string _owner;
    NavBuildSettings _settings;
    std::vector<NavLinkRecord> _links;
    std::unique_ptr<Parts> _parts;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtTileCache* _tileCache = nullptr;
    std::map<InstanceID, CarveBox> _obstacles;
    std::vector<unsigned int> _dirtyTiles;   // tile cache refs waiting for Flush, each once
    // Nav mesh tile data as built without carving, by tile cache ref; a tile
    // that had no polygons has none. Copied back when the last obstacle goes.
    std::map<unsigned int, std::vector<unsigned char>> _uncarvedTiles;
    bool _obstacleLimitReported = false;
    mutable std::vector<dtPolyRef> _pathScratch;
    mutable std::vector<float> _cornerScratch;
    mutable std::vector<unsigned char> _flagScratch;
    mutable std::vector<dtPolyRef> _refScratch;

    // The owning nav world's library time (set at construction; the world
    // outlives the meshes it holds).
    NavLibraryStats* _libraryStats = nullptr;
};

}  // namespace kiln::detail
