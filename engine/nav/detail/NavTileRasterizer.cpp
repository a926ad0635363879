/*
 * Turns the triangles near one tile into compressed tile cache layers, one for each floor level
 * Recast separates. The constructor stores each triangle's ground-plane bounds once, and
 * RasterizeTile uses them to skip triangles outside the tile. ConfigOf converts metres to cells
 * and widens the tile by a border, Recast filters and erodes the surface, and PackLayers
 * compresses what is left for Detour. RasterizeTile is const and builds its Recast objects afresh,
 * so tiles can be built in any order.
 */
#include "engine/nav/detail/NavTileRasterizer.h"

#include "engine/nav/detail/NavMeshData.h"
#include "engine/runtime/Debug.h"

#include <DetourStatus.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kiln::detail {

namespace {

// Recast reports its failures through the context; they become our errors.
class BuildContext final : public rcContext {
public:
    // Passing true switches logging on; with it off, rcContext would never call doLog.
    explicit BuildContext(const std::string& owner) : rcContext(true), _owner(owner) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        // Warnings and progress messages are dropped.
        if (category == RC_LOG_ERROR) Debug::LogError("[NavMeshSurface] " + _owner + ": " + std::string(message, length));
    }

private:
    // A reference, so the string must outlive the context; RasterizeTile passes its own member.
    const std::string& _owner;
};

// Recast objects come from Recast's allocator and must go back through its free functions. These
// deleters also cover the early returns in RasterizeTile.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactHeightfieldDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

}  // namespace

NavTileRasterizer::NavTileRasterizer(const NavBuildSettings& settings, const NavBuildGeometry& geometry, Vector3 origin,
                                     std::string owner)
    : _settings(settings), _geometry(geometry), _origin(origin), _owner(std::move(owner)) {
    const int count = geometry.triangleCount();
    // Four floats per triangle, so triangle t starts at t * 4. Corners (0,0,0), (2,5,1) and
    // (1,0,3) give 0, 0, 2, 3. Height is left out because every tile spans the full height of the
    // geometry.
    _triangleBounds.reserve(static_cast<std::size_t>(count) * 4);
    for (int t = 0; t < count; ++t) {
        float minX = Mathf::Infinity, minZ = Mathf::Infinity, maxX = -Mathf::Infinity, maxZ = -Mathf::Infinity;
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.vertices[static_cast<std::size_t>(geometry.triangles[t * 3 + k]) * 3];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        _triangleBounds.insert(_triangleBounds.end(), {minX, minZ, maxX, maxZ});
    }
}

namespace {

// Recast's view of one tile: the tile plus a border that lets the erosion
// see walls just outside it.
struct TileConfig {
    int walkableHeight = 0;   // cells
    int walkableClimb = 0;
    int walkableRadius = 0;
    int border = 0;
    int cells = 0;            // per side, border included
    float bmin[3] = {};
    float bmax[3] = {};
};

TileConfig ConfigOf(const NavBuildSettings& s, const NavBuildGeometry& geometry, Vector3 origin, int tx, int ty) {
    TileConfig c;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through
    // where it would not fit. The default settings give 20, 4 and 3 cells.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    c.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // The ledge filter treats cells at the grid's edge as drops, and erosion carries that loss
    // inward by the radius. Three spare cells keep it out of the tile itself. With a radius of 3
    // the border is 6, and a 128-cell tile becomes 140 cells wide.
    c.border = c.walkableRadius + 3;
    c.cells = s.tileSize + c.border * 2;
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const float borderWorld = static_cast<float>(c.border) * s.cellSize;
    const float sideWorld = static_cast<float>(c.cells) * s.cellSize;
    c.bmin[0] = origin.x + static_cast<float>(tx) * tileWorld - borderWorld;
    c.bmin[1] = geometry.boundsMin.y;
    c.bmin[2] = origin.z + static_cast<float>(ty) * tileWorld - borderWorld;
    c.bmax[0] = c.bmin[0] + sideWorld;
    c.bmax[1] = geometry.boundsMax.y;
    c.bmax[2] = c.bmin[2] + sideWorld;
    return c;
}

// Appends to `outLayers`; layers packed before a failure stay there. Detour allocates each data
// buffer, and it passes to whoever receives the vector.
bool PackLayers(const rcHeightfieldLayerSet& layers, int tx, int ty, dtTileCacheCompressor& compressor,
                std::vector<NavTileRasterizer::Layer>& outLayers) {
    for (int i = 0; i < layers.nlayers; ++i) {
        const rcHeightfieldLayer& layer = layers.layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        // Floors above one another share tx and ty, so the layer index tells them apart.
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        // The header stores sizes in bytes. The layer's width is the tile size without its border,
        // so it must not exceed 255.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        NavTileRasterizer::Layer out;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &out.data,
                                                 &out.size)))
            return false;
        outLayers.push_back(out);
    }
    return true;
}

}  // namespace

// Returns false only on failure; a tile without floor succeeds and adds no layers.
bool NavTileRasterizer::RasterizeTile(int tx, int ty, dtTileCacheCompressor& compressor, std::vector<Layer>& outLayers) const {
    const TileConfig c = ConfigOf(_settings, _geometry, _origin, tx, ty);
    BuildContext context(_owner);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, c.cells, c.cells, c.bmin, c.bmax, _settings.cellSize,
                                       _settings.cellHeight))
        return false;
    bool anyTriangle = false;
    for (int t = 0; t < _geometry.triangleCount(); ++t) {
        const float* b = &_triangleBounds[static_cast<std::size_t>(t) * 4];
        // Bounds are minX, minZ, maxX, maxZ, tested against the tile with its border, so walls
        // just outside still count. Touching edges are kept.
        if (b[0] > c.bmax[0] || b[2] < c.bmin[0] || b[1] > c.bmax[2] || b[3] < c.bmin[2]) continue;
        const auto vertex = [&](int k) {
            return &_geometry.vertices[static_cast<std::size_t>(_geometry.triangles[t * 3 + k]) * 3];
        };
        // Spans whose tops lie within the climb height merge and keep the higher area id.
        if (!rcRasterizeTriangle(&context, vertex(0), vertex(1), vertex(2), _geometry.areas[t], *solid, c.walkableClimb))
            return false;
        anyTriangle = true;
    }
    if (!anyTriangle) return true;

    // This filter makes low steps walkable again, so it runs first; run later, it could revive
    // spans the other two refused.
    rcFilterLowHangingWalkableObstacles(&context, c.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, c.walkableHeight, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, c.walkableHeight, *solid);
    std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, c.walkableHeight, c.walkableClimb, *solid, *compact)) return false;
    // The compact field holds its own copy, so the larger one is freed before more is allocated.
    solid.reset();
    // Pulls the walkable area back from walls and drops by the agent's radius, so a path can treat
    // the agent as a point. It must precede the layers, which copy these areas.
    if (!rcErodeWalkableArea(&context, c.walkableRadius, *compact)) return false;
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> layers(rcAllocHeightfieldLayerSet());
    // Passing the border cuts it off again: 140 cells go in, and each layer is 128 wide.
    if (!layers || !rcBuildHeightfieldLayers(&context, *compact, c.border, c.walkableHeight, *layers)) return false;
    return PackLayers(*layers, tx, ty, compressor, outLayers);
}

}  // namespace kiln::detail
