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
    explicit BuildContext(const std::string& owner) : rcContext(true), _owner(owner) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) Debug::LogError("[NavMeshSurface] " + _owner + ": " + std::string(message, length));
    }

private:
    const std::string& _owner;
};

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

bool NavTileRasterizer::RasterizeTile(int tx, int ty, dtTileCacheCompressor& compressor, std::vector<Layer>& outLayers) const {
    const NavBuildSettings& s = _settings;
    const float cs = s.cellSize;
    const float ch = s.cellHeight;
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    // The border lets the erosion see walls just outside the tile.
    const int border = walkableRadius + 3;
    const int cells = s.tileSize + border * 2;
    const float tileWorld = static_cast<float>(s.tileSize) * cs;
    const float bmin[3] = {_origin.x + static_cast<float>(tx) * tileWorld - static_cast<float>(border) * cs,
                           _geometry.boundsMin.y, _origin.z + static_cast<float>(ty) * tileWorld - static_cast<float>(border) * cs};
    const float bmax[3] = {bmin[0] + static_cast<float>(cells) * cs, _geometry.boundsMax.y, bmin[2] + static_cast<float>(cells) * cs};

    BuildContext context(_owner);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, cells, cells, bmin, bmax, cs, ch)) {
        Debug::LogError("[NavMeshSurface] " + _owner + ": could not allocate the heightfield of a tile");
        return false;
    }
    bool anyTriangle = false;
    for (int t = 0; t < _geometry.triangleCount(); ++t) {
        const float* b = &_triangleBounds[static_cast<std::size_t>(t) * 4];
        if (b[0] > bmax[0] || b[2] < bmin[0] || b[1] > bmax[2] || b[3] < bmin[2]) continue;
        const float* v0 = &_geometry.vertices[static_cast<std::size_t>(_geometry.triangles[t * 3]) * 3];
        const float* v1 = &_geometry.vertices[static_cast<std::size_t>(_geometry.triangles[t * 3 + 1]) * 3];
        const float* v2 = &_geometry.vertices[static_cast<std::size_t>(_geometry.triangles[t * 3 + 2]) * 3];
        if (!rcRasterizeTriangle(&context, v0, v1, v2, _geometry.areas[t], *solid, walkableClimb)) return false;
        anyTriangle = true;
    }
    if (!anyTriangle) return true;

    rcFilterLowHangingWalkableObstacles(&context, walkableClimb, *solid);
    rcFilterLedgeSpans(&context, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *solid, *compact)) return false;
    solid.reset();
    if (!rcErodeWalkableArea(&context, walkableRadius, *compact)) return false;

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> layers(rcAllocHeightfieldLayerSet());
    if (!layers || !rcBuildHeightfieldLayers(&context, *compact, border, walkableHeight, *layers)) return false;

    for (int i = 0; i < layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        Layer out;
        const dtStatus status =
            dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &out.data, &out.size);
        if (dtStatusFailed(status)) {
            Debug::LogError("[NavMeshSurface] " + _owner + ": could not pack a tile layer");
            return false;
        }
        outLayers.push_back(out);
    }
    return true;
}

}  // namespace kiln::detail
