/*
 * Builds a tiled Detour mesh from triangles, answers path queries on it and cuts obstacle boxes
 * out of it at run time. Build rasterises the geometry into tile cache layers, makes polygons from
 * them and saves a copy of each finished tile. SetObstacle and RemoveObstacle only record boxes
 * and mark tiles dirty; Flush then rebuilds those tiles, from the layer if boxes remain or from
 * the saved copy if not. Links are known to Detour by their index in _links, so that list must
 * keep its order once tiles exist. Queries share scratch buffers held in the object.
 */
#include "engine/nav/detail/NavMeshData.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/nav/detail/NavBuildGeometry.h"
#include "engine/nav/detail/NavTileRasterizer.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/runtime/Debug.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourStatus.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kiln::detail {

namespace {

// Sizes both the tile cache and the mesh: a 10 x 10 grid gets room for 400 tiles, counting each
// floor layer as a tile of its own.
constexpr int kLayersPerTile = 4;
constexpr int kMaxTileColumns = 64 * 64;
constexpr int kMaxObstacles = 256;
constexpr int kMaxNodes = 4096;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 1024;
constexpr int kMaxVisited = 16;
constexpr int kJumpArea = 2;
constexpr float kMaxSimplificationError = 1.3f;

// The first value is 1. Build takes a serial as its last step, so builds that fail use none up.
int NextSerial() {
    static int serial = 0;
    return ++serial;
}

// The package ships no compressor; tiles are kept as they are.
class CopyCompressor final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // Copied data needs exactly as much room as the input, so a shorter target is refused
        // before anything is written.
        if (bufferSize < 0 || bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize < 0 || compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Tile rebuilds allocate many small blocks and free them all at once (reset);
// a bump allocator over one buffer, with overflow to the heap, keeps that cheap.
class ScratchAllocator final : public dtTileCacheAlloc {
public:
    explicit ScratchAllocator(std::size_t capacity) : _buffer(capacity) {}
    ~ScratchAllocator() override { reset(); }
    // Ends the life of every block handed out since the last reset, both those in the buffer and
    // those from the heap. Nothing allocated here may be used afterwards.
    void reset() override {
        _top = 0;
        for (void* block : _overflow) std::free(block);
        _overflow.clear();
    }
    void* alloc(const size_t size) override {
        // Rounds up to a multiple of 16 to keep later blocks aligned: a request for 20 bytes moves
        // the top by 32.
        const std::size_t aligned = (size + 15) & ~static_cast<std::size_t>(15);
        if (_top + aligned <= _buffer.size()) {
            void* block = _buffer.data() + _top;
            _top += aligned;
            return block;
        }
        void* block = std::malloc(size);
        // Heap blocks are remembered so that reset can free them; a failed malloc is passed on as
        // null and not recorded.
        if (block) _overflow.push_back(block);
        return block;
    }
    // Single blocks are not given back. Detour's free functions may still be called on them, but
    // the memory returns only with reset.
    void free(void*) override {}

private:
    std::vector<unsigned char> _buffer;
    std::size_t _top = 0;
    std::vector<void*> _overflow;
};

void ToFloats(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromFloats(const float* v) { return {v[0], v[1], v[2]}; }

float HorizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// Holds the helper objects whose addresses InitDetour gives to the tile cache, so it has to
// outlive that cache. MeshProcess is the way back: the tile cache calls it for each tile it makes,
// and it forwards to ProcessTile, which fills the link arrays below.
struct NavMeshData::Parts {
    class MeshProcess final : public dtTileCacheMeshProcess {
    public:
        explicit MeshProcess(NavMeshData& owner) : _owner(owner) {}
        void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
            _owner.ProcessTile(*params, polyAreas, polyFlags);
        }

    private:
        NavMeshData& _owner;
    };

    explicit Parts(NavMeshData& owner) : process(owner) {}

    CopyCompressor compressor;
    ScratchAllocator allocator{256 * 1024};
    MeshProcess process;
    // Off-mesh links of the tile being made; they must outlive the process call.
    std::vector<float> linkVerts;
    std::vector<float> linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDirs;
    std::vector<unsigned int> linkIds;
    std::vector<const CarveBox*> tileBoxes;   // the boxes over the tile being rebuilt
};

dtQueryFilter MakeQueryFilter(int areaMask) {
    // The area costs are fixed; a copy of them is cheaper than setting each.
    static const dtQueryFilter costs = [] {
        dtQueryFilter filter;
        filter.setExcludeFlags(0);
        for (int area = 0; area < NavMesh::MaxAreas; ++area) filter.setAreaCost(area, area == kJumpArea ? 2.0f : 1.0f);
        return filter;
    }();
    dtQueryFilter filter = costs;
    // Bit n admits polygons of area n, matching the flags set in ProcessTile and LinkFlags. A mask
    // of 5 allows areas 0 and 2, and -1 allows all sixteen. A polygon with flags 0 matches no
    // mask, which is how unusable links are shut out.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    return filter;
}

// Returns one shared filter that is rebuilt only when the mask changes. A call with another mask
// changes the filter behind references returned earlier, so copy it if it must last.
const dtQueryFilter& QueryFilterFor(int areaMask) {
    static int lastMask = -1;
    static dtQueryFilter filter = MakeQueryFilter(lastMask);
    if (areaMask != lastMask) {
        filter = MakeQueryFilter(areaMask);
        lastMask = areaMask;
    }
    return filter;
}

NavMeshData::NavMeshData() : _libraryStats(&NavWorld::Get().mutableStats()) {}

// This body runs before the members are destroyed, so the helpers in _parts are still there while
// the tile cache is freed. The query goes before the mesh it points to.
NavMeshData::~NavMeshData() {
    dtFreeTileCache(_tileCache);
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

struct NavMeshData::TileGrid {
    Vector3 origin;
    float tileWorld = 0.0f;   // metres per tile side
    int width = 0;            // tiles along x
    int height = 0;           // tiles along z
};

// Returns null after logging one error when the grid is too large or a Detour step fails; the
// unfinished object then frees what it holds. The order matters: links are stored before AddTiles
// because ProcessTile reads them, and the uncarved copies are taken before any obstacle can be
// added.
std::unique_ptr<NavMeshData> NavMeshData::Build(const NavBuildSettings& settings, const NavBuildGeometry& geometry,
                                                std::vector<NavLinkRecord> links, const std::string& owner) {
    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->_owner = owner;
    data->_settings = settings;
    data->_parts = std::make_unique<Parts>(*data);

    TileGrid grid;
    grid.origin = geometry.boundsMin;
    grid.tileWorld = static_cast<float>(settings.tileSize) * settings.cellSize;
    const auto tilesAlong = [&](float extent) {
        // A flat extent of 0 still counts as one cell and so gets one tile. With cells of 0.25 m
        // and 64 cells per tile, 40 m is 160 cells, and (160 + 63) / 64 gives 3 tiles.
        const int cells = std::max(1, static_cast<int>(std::ceil(extent / settings.cellSize)));
        return (cells + settings.tileSize - 1) / settings.tileSize;
    };
    grid.width = tilesAlong(geometry.boundsMax.x - grid.origin.x);
    grid.height = tilesAlong(geometry.boundsMax.z - grid.origin.z);
    // The limit is on the product, so a long grid of 128 x 32 tiles also passes.
    if (grid.width * grid.height > kMaxTileColumns) {
        data->LogBuildError("the geometry spans " + std::to_string(grid.width) + " x " + std::to_string(grid.height) +
                            " tiles, more than 64 x 64; raise tileSize or cellSize");
        return nullptr;
    }
    data->KeepShortLinks(std::move(links), grid.tileWorld);
    if (!data->InitDetour(grid) || !data->AddTiles(grid, geometry)) return nullptr;
    data->KeepUncarvedTiles();
    data->_serial = NextSerial();
    return data;
}

void NavMeshData::LogBuildError(const std::string& what) const {
    Debug::LogError("[NavMeshSurface] " + _owner + ": " + what);
}

void NavMeshData::KeepShortLinks(std::vector<NavLinkRecord> links, float tileWorld) {
    // Detour joins a link's end only within the start's tile or a neighbour.
    for (const NavLinkRecord& link : links) {
        // Height is ignored here since tiles are divided only along x and z. An end no farther
        // away than one tile side is at most one tile over on each axis.
        if (HorizontalDistance(link.start, link.end) <= tileWorld) {
            _links.push_back(link);
            continue;
        }
        const Object* component = FindLive(link.link);
        Debug::LogWarning("[NavMeshSurface] " + _owner + ": off-mesh link '" + (component ? component->name() : "?") +
                          "' is longer than a tile (" + std::to_string(tileWorld) + " m); left out");
    }
}

bool NavMeshData::InitDetour(const TileGrid& grid) {
    // The cache and the mesh get the same limit, because each layer in the cache becomes at most
    // one mesh tile.
    const int maxTiles = grid.width * grid.height * kLayersPerTile;
    dtTileCacheParams cacheParams{};
    ToFloats(grid.origin, cacheParams.orig);
    cacheParams.cs = _settings.cellSize;
    cacheParams.ch = _settings.cellHeight;
    cacheParams.width = _settings.tileSize;
    cacheParams.height = _settings.tileSize;
    cacheParams.walkableHeight = _settings.agentHeight;
    cacheParams.walkableRadius = _settings.agentRadius;
    cacheParams.walkableClimb = _settings.agentClimb;
    cacheParams.maxSimplificationError = kMaxSimplificationError;
    cacheParams.maxTiles = maxTiles;
    cacheParams.maxObstacles = 1;   // carving obstacles are kept here, not in the tile cache
    _tileCache = dtAllocTileCache();
    if (!_tileCache ||
        dtStatusFailed(_tileCache->init(&cacheParams, &_parts->allocator, &_parts->compressor, &_parts->process))) {
        LogBuildError("could not set up the tile cache");
        return false;
    }

    dtNavMeshParams meshParams{};
    ToFloats(grid.origin, meshParams.orig);
    meshParams.tileWidth = grid.tileWorld;
    meshParams.tileHeight = grid.tileWorld;
    meshParams.maxTiles = maxTiles;
    // Polygon refs share 22 bits between the tile and the polygon in it.
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(maxTiles))));
    // 400 tiles round up to 512, which takes 9 bits and leaves 13, so 8192 polygons per tile. The
    // largest grid has 16384 tiles, takes 14 bits and leaves 256 polygons. Keeping to 22 bits
    // leaves ten of a 32-bit ref for the salt, the fewest that dtNavMesh::init accepts.
    meshParams.maxPolys = 1 << std::min(16, 22 - tileBits);
    _mesh = dtAllocNavMesh();
    _query = dtAllocNavMeshQuery();
    if (!_mesh || dtStatusFailed(_mesh->init(&meshParams)) || !_query || dtStatusFailed(_query->init(_mesh, kMaxNodes))) {
        LogBuildError("could not set up the nav mesh");
        return false;
    }
    return true;
}

// Works in two passes: first every tile's layers go into the tile cache, then the cache turns them
// into polygons, calling ProcessTile through MeshProcess. The first failing tile is logged and
// ends the build.
bool NavMeshData::AddTiles(const TileGrid& grid, const NavBuildGeometry& geometry) {
    const NavTileRasterizer rasterizer(_settings, geometry, grid.origin, _owner);
    std::vector<NavTileRasterizer::Layer> layers;
    ++_libraryStats->builds;
    double& seconds = _libraryStats->buildSeconds;
    for (int ty = 0; ty < grid.height; ++ty) {
        for (int tx = 0; tx < grid.width; ++tx) {
            layers.clear();
            const bool rasterized = Timed(seconds, [&] { return rasterizer.RasterizeTile(tx, ty, _parts->compressor, layers); });
            bool added = rasterized;
            // Each layer's data has one owner. The cache takes it when addTile succeeds; after a
            // failure, that layer and all later ones are freed here, as are layers left by a
            // failed rasterisation.
            for (NavTileRasterizer::Layer& layer : layers) {
                if (added && dtStatusSucceed(Timed(seconds, [&] {
                        return _tileCache->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr);
                    })))
                    continue;
                added = false;
                dtFree(layer.data);   // not taken by the tile cache
            }
            const std::string tile = std::to_string(tx) + ", " + std::to_string(ty);
            if (!rasterized) LogBuildError("could not build tile " + tile);
            else if (!added) LogBuildError("too many floor layers over one another at tile " + tile);
            if (!added) return false;
        }
    }
    for (int ty = 0; ty < grid.height; ++ty)
        for (int tx = 0; tx < grid.width; ++tx)
            if (dtStatusFailed(Timed(seconds, [&] { return _tileCache->buildNavMeshTilesAt(tx, ty, _mesh); }))) {
                LogBuildError("could not make the polygons of tile " + std::to_string(tx) + ", " + std::to_string(ty));
                return false;
            }
    return true;
}

void NavMeshData::KeepUncarvedTiles() {
    const dtNavMesh& mesh = *_mesh;
    for (int i = 0; i < _tileCache->getTileCount(); ++i) {
        const dtCompressedTile* compressed = _tileCache->getTile(i);
        if (!compressed->header) continue;
        const dtTileCacheLayerHeader& layer = *compressed->header;
        // Creates the entry even when the layer has no mesh tile. The empty copy tells
        // RestoreUncarvedTile that the tile had no polygons, whereas a missing entry counts as a
        // failure there.
        std::vector<unsigned char>& copy = _uncarvedTiles[_tileCache->getTileRef(compressed)];
        const dtMeshTile* tile = mesh.getTileAt(layer.tx, layer.ty, layer.tlayer);
        if (tile && tile->header && tile->data) copy.assign(tile->data, tile->data + tile->dataSize);
    }
}

Vector3 NavMeshData::queryExtents() const {
    // With a radius of 0.5 and cells of 1/6 m the box reaches 1 m sideways; for a very thin agent
    // two cells are the minimum.
    const float horizontal = std::max(_settings.agentRadius * 2.0f, _settings.cellSize * 2.0f);
    return {horizontal, _settings.agentHeight, horizontal};
}

unsigned short NavMeshData::LinkFlags(std::size_t index) const {
    const NavLinkRecord& record = _links[index];
    const OffMeshLink* link = Ref<OffMeshLink>::FromInstanceID(record.link).Get();
    // Gives the same bit as floor of that area, so area 2 yields 4, or 0 when the component is
    // gone or not usable.
    return link && link->IsUsable() ? static_cast<unsigned short>(1u << record.area) : 0;
}

// Finishes the creation parameters of one tile, for the tile cache during a build and for
// BuildCarvedTile later. Area codes are changed in place from n + 1 to n, so it must run just once
// per polygon array. Code 3 becomes area 2 with flag 4.
void NavMeshData::ProcessTile(dtNavMeshCreateParams& params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params.polyCount; ++i) {
        const int area = AreaOfRecastCode(polyAreas[i]);
        polyAreas[i] = static_cast<unsigned char>(area);
        polyFlags[i] = static_cast<unsigned short>(1u << area);
    }

    // Detour keeps a link in the tile its start lies in, and only when the
    // start lies within the tile's height range: clamp starts near the floor into it.
    Parts& p = *_parts;
    p.linkVerts.clear();
    p.linkRadii.clear();
    p.linkFlags.clear();
    p.linkAreas.clear();
    p.linkDirs.clear();
    p.linkIds.clear();
    // A radius of 0.5 and cells of 1/6 m let an end join floor within about 1.33 m. This is wider
    // than the agent radius because the mesh itself stops that far from walls.
    const float radius = _settings.agentRadius * 2.0f + _settings.cellSize * 2.0f;
    const float below = _settings.agentClimb + _settings.cellHeight;
    for (std::size_t i = 0; i < _links.size(); ++i) {
        const NavLinkRecord& link = _links[i];
        Vector3 start = link.start;
        if (start.x < params.bmin[0] || start.x > params.bmax[0] || start.z < params.bmin[2] || start.z > params.bmax[2])
            continue;
        // With a climb of 0.4, cells 0.1 high and a height of 2, a start from 0.5 m under the
        // tile's lowest point to 2 m over its highest is kept and clamped; others are skipped.
        if (start.y < params.bmin[1] - below || start.y > params.bmax[1] + _settings.agentHeight) continue;
        start.y = Mathf::Clamp(start.y, params.bmin[1], params.bmax[1]);
        p.linkVerts.insert(p.linkVerts.end(), {start.x, start.y, start.z, link.end.x, link.end.y, link.end.z});
        p.linkRadii.push_back(radius);
        p.linkFlags.push_back(LinkFlags(i));
        p.linkAreas.push_back(static_cast<unsigned char>(link.area));
        p.linkDirs.push_back(link.biDirectional ? static_cast<unsigned char>(DT_OFFMESH_CON_BIDIR) : 0);
        // The index in _links travels with the connection as its user ID. RefreshTileLinks,
        // LinkOfPoly and RefreshLink use it to find the record again.
        p.linkIds.push_back(static_cast<unsigned int>(i));
    }
    params.offMeshConCount = static_cast<int>(p.linkIds.size());
    // The pointers are taken after the last push_back, which could have moved the arrays, and stay
    // good until the next ProcessTile call.
    params.offMeshConVerts = p.linkVerts.data();
    params.offMeshConRad = p.linkRadii.data();
    params.offMeshConFlags = p.linkFlags.data();
    params.offMeshConAreas = p.linkAreas.data();
    params.offMeshConDir = p.linkDirs.data();
    params.offMeshConUserID = p.linkIds.data();
}

// Applies all carving changes since the last call, each dirty tile once however many boxes moved
// over it. New or removed obstacles do not affect the mesh before this runs.
void NavMeshData::Flush() {
    if (_dirtyTiles.empty()) return;
    bool failed = false;
    // `|=` does not short-circuit, so the remaining tiles are rebuilt even after one fails. The
    // version is raised in either case, as some tiles may have changed.
    for (unsigned int tileRef : _dirtyTiles) failed |= !RebuildTile(tileRef);
    _dirtyTiles.clear();
    _parts->allocator.reset();
    if (failed) Debug::LogError("[NavMeshSurface] " + _owner + ": rebuilding carved tiles failed");
    ++_version;
}

bool NavMeshData::RebuildTile(unsigned int tileRef) {
    // Holds pointers into _obstacles, so the obstacles must not change until this tile is done.
    std::vector<const CarveBox*>& boxes = _parts->tileBoxes;
    boxes.clear();
    for (const auto& [id, box] : _obstacles)
        if (std::find(box.tiles, box.tiles + box.tileCount, tileRef) != box.tiles + box.tileCount) boxes.push_back(&box);
    ++_libraryStats->rebuilds;
    const NavLibraryTimer timer(_libraryStats->rebuildSeconds);
    return boxes.empty() ? RestoreUncarvedTile(tileRef) : BuildCarvedTile(tileRef, boxes);
}

bool NavMeshData::RestoreUncarvedTile(unsigned int tileRef) {
    const dtCompressedTile* compressed = _tileCache->getTileByRef(tileRef);
    const auto uncarved = _uncarvedTiles.find(tileRef);
    if (!compressed || !compressed->header || uncarved == _uncarvedTiles.end()) return false;
    const dtTileCacheLayerHeader& layer = *compressed->header;
    // When no tile is there the ref is 0 and removeTile just reports a failure, which is ignored.
    _mesh->removeTile(_mesh->getTileRefAt(layer.tx, layer.ty, layer.tlayer), nullptr, nullptr);
    const std::vector<unsigned char>& bytes = uncarved->second;
    if (bytes.empty()) return true;
    // The mesh takes ownership and frees the block through Detour, hence dtAlloc. It is a fresh
    // copy because addTile writes into the data and the saved bytes are needed for the next
    // restore.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bytes.data(), bytes.size());
    dtTileRef added = 0;
    if (dtStatusFailed(_mesh->addTile(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA, 0, &added))) {
        dtFree(data);
        return false;
    }
    // Links may have been switched on or off since the build.
    if (const dtMeshTile* tile = _mesh->getTileByRef(added)) RefreshTileLinks(*tile);
    return true;
}

// The tile cache's own tile build, with our obstacle list: decompress the
// layer, cut the boxes out, then regions, contours, polygons.
bool NavMeshData::BuildCarvedTile(unsigned int tileRef, const std::vector<const CarveBox*>& boxes) {
    const dtCompressedTile* compressed = _tileCache->getTileByRef(tileRef);
    if (!compressed || !compressed->header) return false;
    const dtTileCacheLayerHeader& header = *compressed->header;
    ScratchAllocator& alloc = _parts->allocator;
    // Gives back the blocks of the tile before this one, whose Scratch has already been destroyed.
    // Resetting while a Scratch is alive would leave its destructor reading dead memory.
    alloc.reset();
    struct Scratch {
        ScratchAllocator& alloc;
        dtTileCacheLayer* layer = nullptr;
        dtTileCacheContourSet* contours = nullptr;
        dtTileCachePolyMesh* polys = nullptr;
        ~Scratch() {
            dtFreeTileCacheLayer(&alloc, layer);
            dtFreeTileCacheContourSet(&alloc, contours);
            dtFreeTileCachePolyMesh(&alloc, polys);
        }
    } scratch{alloc};
    if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, &_parts->compressor, compressed->data, compressed->dataSize,
                                                  &scratch.layer)))
        return false;
    const float cs = _settings.cellSize, ch = _settings.cellHeight;
    for (const CarveBox* box : boxes) {
        if (box->oriented) dtMarkBoxArea(*scratch.layer, header.bmin, cs, ch, box->center, box->halfExtents, box->rotAux, 0);
        else dtMarkBoxArea(*scratch.layer, header.bmin, cs, ch, box->bmin, box->bmax, 0);
    }
    // The region and contour steps take the climb in whole cells, rounded down: 0.5 m with cells
    // 0.2 m high gives 2.
    const int walkableClimb = static_cast<int>(_settings.agentClimb / ch);
    scratch.contours = dtAllocTileCacheContourSet(&alloc);
    scratch.polys = dtAllocTileCachePolyMesh(&alloc);
    if (!scratch.contours || !scratch.polys ||
        dtStatusFailed(dtBuildTileCacheRegions(&alloc, *scratch.layer, walkableClimb)) ||
        dtStatusFailed(dtBuildTileCacheContours(&alloc, *scratch.layer, walkableClimb, kMaxSimplificationError,
                                                *scratch.contours)) ||
        dtStatusFailed(dtBuildTileCachePolyMesh(&alloc, *scratch.contours, *scratch.polys)))
        return false;

    const dtTileRef current = _mesh->getTileRefAt(header.tx, header.ty, header.tlayer);
    dtTileCachePolyMesh& mesh = *scratch.polys;
    // The boxes cover all the floor of this layer. dtCreateNavMeshData rejects a mesh without
    // polygons, so the tile is simply taken out and that counts as success.
    if (mesh.npolys == 0) {
        _mesh->removeTile(current, nullptr, nullptr);
        return true;
    }
    dtNavMeshCreateParams params{};
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyAreas = mesh.areas;
    params.polyFlags = mesh.flags;
    params.polyCount = mesh.npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = _settings.agentHeight;
    params.walkableRadius = _settings.agentRadius;
    params.walkableClimb = _settings.agentClimb;
    params.tileX = header.tx;
    params.tileY = header.ty;
    params.tileLayer = header.tlayer;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = false;
    dtVcopy(params.bmin, header.bmin);
    dtVcopy(params.bmax, header.bmax);
    // Adds the links again with their current usability, so a carved tile needs no
    // RefreshTileLinks afterwards.
    ProcessTile(params, mesh.areas, mesh.flags);
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return false;
    // The old tile goes only once its replacement exists, so a failure in any step above leaves
    // the old polygons in place.
    _mesh->removeTile(current, nullptr, nullptr);
    if (dtStatusFailed(_mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return false;
    }
    return true;
}

void NavMeshData::RefreshTileLinks(const dtMeshTile& tile) {
    const dtPolyRef base = _mesh->getPolyRefBase(&tile);
    for (int c = 0; c < tile.header->offMeshConCount; ++c) {
        const dtOffMeshConnection& connection = tile.offMeshCons[c];
        if (connection.userId < _links.size()) _mesh->setPolyFlags(base | connection.poly, LinkFlags(connection.userId));
    }
}

bool NavMeshData::FindNearest(Vector3 point, Vector3 halfExtents, const dtQueryFilter& filter, dtPolyRef& outRef,
                              Vector3& outPoint) const {
    float center[3], extents[3], nearest[3];
    ToFloats(point, center);
    ToFloats(halfExtents, extents);
    outRef = 0;
    ++_libraryStats->queries;
    const dtStatus status =
        Timed(_libraryStats->querySeconds, [&] { return _query->findNearestPoly(center, extents, &filter, &outRef, nearest); });
    // Detour reports success with a ref of 0 when no polygon lies in the box, so both are tested.
    // `outPoint` is left untouched on failure.
    if (dtStatusFailed(status) || outRef == 0) return false;
    outPoint = FromFloats(nearest);
    return true;
}

bool NavMeshData::FindPath(dtPolyRef startRef, Vector3 start, dtPolyRef endRef, Vector3 end, const dtQueryFilter& filter,
                           std::vector<dtPolyRef>& outPolys, bool& outPartial) const {
    float s[3], e[3];
    ToFloats(start, s);
    ToFloats(end, e);
    _pathScratch.resize(kMaxPathPolys);   // kept between calls: clearing 16 KB per plan shows
    int count = 0;
    ++_libraryStats->queries;
    const dtStatus status = Timed(_libraryStats->querySeconds, [&] {
        return _query->findPath(startRef, endRef, s, e, &filter, _pathScratch.data(), &count, kMaxPathPolys);
    });
    outPolys.clear();
    if (dtStatusFailed(status) || count <= 0) return false;
    outPolys.assign(_pathScratch.begin(), _pathScratch.begin() + count);
    // The second test also catches a path cut off at the buffer's 4096 polygons, whose last
    // polygon is not the goal.
    outPartial = dtStatusDetail(status, DT_PARTIAL_RESULT) || outPolys.back() != endRef;
    return true;
}

// Does FindPath and StraightPath in one go without copying the polygon list. That works because
// StraightPath writes to other scratch buffers and leaves _pathScratch alone.
bool NavMeshData::PlanCorners(dtPolyRef startRef, Vector3 start, dtPolyRef endRef, Vector3 end, const dtQueryFilter& filter,
                              std::vector<Vector3>& outCorners, bool& outPartial) const {
    outCorners.clear();
    float s[3], e[3];
    ToFloats(start, s);
    ToFloats(end, e);
    _pathScratch.resize(kMaxPathPolys);
    int count = 0;
    ++_libraryStats->queries;
    const dtStatus status = Timed(_libraryStats->querySeconds, [&] {
        return _query->findPath(startRef, endRef, s, e, &filter, _pathScratch.data(), &count, kMaxPathPolys);
    });
    if (dtStatusFailed(status) || count <= 0) return false;
    outPartial = dtStatusDetail(status, DT_PARTIAL_RESULT) || _pathScratch[static_cast<std::size_t>(count) - 1] != endRef;
    StraightPath(start, end, _pathScratch.data(), count, outCorners);
    return !outCorners.empty();
}

// Pulls the polygon path tight into corners; the optional flags and refs line up with them by
// index. A failed query leaves the outputs empty. For a partial path Detour moves the end onto the
// last polygon, so the final corner may differ from `end`.
void NavMeshData::StraightPath(Vector3 start, Vector3 end, const dtPolyRef* polys, int count,
                               std::vector<Vector3>& outCorners, std::vector<unsigned char>* outFlags,
                               std::vector<dtPolyRef>* outRefs) const {
    outCorners.clear();
    if (outFlags) outFlags->clear();
    if (outRefs) outRefs->clear();
    if (count <= 0) return;
    _cornerScratch.resize(kMaxCorners * 3);
    _flagScratch.resize(kMaxCorners);
    _refScratch.resize(kMaxCorners);
    float s[3], e[3];
    ToFloats(start, s);
    ToFloats(end, e);
    int corners = 0;
    ++_libraryStats->queries;
    const dtStatus status = Timed(_libraryStats->querySeconds, [&] {
        return _query->findStraightPath(s, e, polys, count, _cornerScratch.data(), _flagScratch.data(), _refScratch.data(),
                                        &corners, kMaxCorners, 0);
    });
    if (dtStatusFailed(status)) return;
    for (int i = 0; i < corners; ++i) {
        outCorners.push_back(FromFloats(&_cornerScratch[static_cast<std::size_t>(i) * 3]));
        if (outFlags) outFlags->push_back(_flagScratch[static_cast<std::size_t>(i)]);
        if (outRefs) outRefs->push_back(_refScratch[static_cast<std::size_t>(i)]);
    }
}

bool NavMeshData::MoveAlongSurface(dtPolyRef startRef, Vector3 start, Vector3 end, const dtQueryFilter& filter,
                                   Vector3& outPosition, std::vector<dtPolyRef>& outVisited) const {
    float s[3], e[3], result[3];
    ToFloats(start, s);
    ToFloats(end, e);
    // Sized to the most polygons Detour may report, then cut to the real number below.
    outVisited.resize(kMaxVisited);
    int visited = 0;
    ++_libraryStats->queries;
    const NavLibraryTimer timer(_libraryStats->querySeconds);
    if (dtStatusFailed(_query->moveAlongSurface(startRef, s, e, &filter, result, outVisited.data(), &visited, kMaxVisited)) ||
        visited <= 0) {
        outVisited.clear();
        return false;
    }
    outVisited.resize(static_cast<std::size_t>(visited));
    float height = result[1];
    // moveAlongSurface does not project its result onto the floor, so the height is looked up in
    // the last polygon visited. If that fails, the unprojected height stays.
    if (dtStatusSucceed(_query->getPolyHeight(outVisited.back(), result, &height))) result[1] = height;
    outPosition = FromFloats(result);
    return true;
}

// A ref goes stale when its tile is removed for carving, since Detour then changes the tile's
// salt. Refs kept across a Flush need this check.
bool NavMeshData::IsValid(dtPolyRef ref) const { return ref != 0 && _mesh->isValidPolyRef(ref); }

Vector3 NavMeshData::PolyNormal(dtPolyRef ref) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(_mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || poly->vertCount < 3)
        return Vector3::up();
    // Newell's method: robust for any convex polygon.
    Vector3 normal;
    // For the flat unit square (0,0), (0,1), (1,1), (1,0) in x and z, only the third edge adds to
    // y, giving (0, 2, 0): twice the area, pointing up.
    for (int i = 0; i < poly->vertCount; ++i) {
        const Vector3 a = FromFloats(&tile->verts[poly->verts[i] * 3]);
        const Vector3 b = FromFloats(&tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3]);
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    // Makes the result independent of the vertex order. A polygon without area normalises to zero
    // and falls back to straight up.
    if (normal.y < 0.0f) normal = -normal;
    const Vector3 unit = normal.normalized();
    return unit.sqrMagnitude() > 0.0f ? unit : Vector3::up();
}

int NavMeshData::PolyArea(dtPolyRef ref) const {
    unsigned char area = 0;
    return dtStatusSucceed(_mesh->getPolyArea(ref, &area)) ? area : 0;
}

// The polygon walked before the link decides the direction: `outStart` is the end joined to
// `previousRef`, so a two-way link comes out reversed when entered from its far side.
bool NavMeshData::LinkEnds(dtPolyRef previousRef, dtPolyRef linkRef, Vector3& outStart, Vector3& outEnd) const {
    float s[3], e[3];
    if (dtStatusFailed(_mesh->getOffMeshConnectionPolyEndPoints(previousRef, linkRef, s, e))) return false;
    outStart = FromFloats(s);
    outEnd = FromFloats(e);
    return true;
}

void NavMeshData::SetObstacle(InstanceID obstacle, const NavObstacleBox& box) {
    // Marks the tiles of the old position dirty so that its hole closes, and clears the entry,
    // since emplace would not replace it. It also frees a slot, so an obstacle already carving can
    // move while the list is full.
    RemoveObstacle(obstacle);
    if (_obstacles.size() >= static_cast<std::size_t>(kMaxObstacles)) {
        if (!_obstacleLimitReported) {
            const Object* component = FindLive(obstacle);
            Debug::LogError("[NavMeshObstacle] '" + (component ? component->name() : std::string("?")) +
                            "' cannot carve: more than 256 obstacles carve at once");
            _obstacleLimitReported = true;
        }
        return;
    }
    // The hole must keep agent centres a radius away, and the floor under a
    // low box is no use to an agent that does not fit below it.
    const float bottom = box.center.y - box.halfExtents.y - _settings.agentHeight;
    // A box 2 m high standing on floor at 0, with an agent height of 2 and cells 0.1 high, cuts
    // from -2 to 2.1.
    const float top = box.center.y + box.halfExtents.y + _settings.cellHeight;
    const float center[3] = {box.center.x, (bottom + top) * 0.5f, box.center.z};
    const float halfExtents[3] = {box.halfExtents.x + _settings.agentRadius, (top - bottom) * 0.5f,
                                  box.halfExtents.z + _settings.agentRadius};
    // A box square to the axes carves as a tight axis-aligned box: it touches
    // fewer tiles than a turned one, whose bounds are taken as a circle.
    const float quarterTurns = box.yawDegrees / 90.0f;
    // Within 0.01 of a quarter turn, or 0.9 degrees, the yaw counts as square. A yaw of 90 is one
    // turn, so x and z swap; 180 is two turns and nothing swaps.
    const bool square = std::fabs(quarterTurns - std::round(quarterTurns)) < 0.01f;
    const bool sideways = square && (static_cast<long>(std::lround(quarterTurns)) % 2 != 0);
    // Half sizes of 1.5 and 2.5 give a reach of 3.525 on both axes. For a turned box these bounds
    // only choose the tiles; the cut itself uses the centre, half sizes and rotation.
    const float reach = 1.41f * std::max(halfExtents[0], halfExtents[2]);
    const float reachX = square ? halfExtents[sideways ? 2 : 0] : reach;
    const float reachZ = square ? halfExtents[sideways ? 0 : 2] : reach;
    CarveBox carve;
    carve.oriented = !square;
    carve.bmin[0] = center[0] - reachX;
    carve.bmin[1] = bottom;
    carve.bmin[2] = center[2] - reachZ;
    carve.bmax[0] = center[0] + reachX;
    carve.bmax[1] = top;
    carve.bmax[2] = center[2] + reachZ;
    std::copy(center, center + 3, carve.center);
    std::copy(halfExtents, halfExtents + 3, carve.halfExtents);
    // The rotation as the layer marking takes it: half-angle terms of the turn.
    const float yaw = box.yawDegrees * Mathf::Deg2Rad;
    const float cosHalf = std::cos(0.5f * yaw), sinHalf = std::sin(-0.5f * yaw);
    // The two terms equal half of -sin(yaw) and half of cos(yaw): at 60 degrees they are about
    // -0.433 and 0.25.
    carve.rotAux[0] = cosHalf * sinHalf;
    carve.rotAux[1] = cosHalf * cosHalf - 0.5f;
    dtCompressedTileRef touched[32];
    int touchedCount = 0;
    _tileCache->queryTiles(carve.bmin, carve.bmax, touched, &touchedCount, 32);
    if (touchedCount > DT_MAX_TOUCHED_TILES) {
        const Object* component = FindLive(obstacle);
        Debug::LogWarning("[NavMeshObstacle] '" + (component ? component->name() : std::string("?")) +
                          "' touches more than 8 tiles; only some are carved");
    }
    // The tile list is stored with the box, so RebuildTile can match boxes to tiles and
    // RemoveObstacle dirties the same tiles again.
    carve.tileCount = std::min(touchedCount, static_cast<int>(DT_MAX_TOUCHED_TILES));
    std::copy(touched, touched + carve.tileCount, carve.tiles);
    MarkDirty(carve);
    _obstacles.emplace(obstacle, carve);
}

void NavMeshData::RemoveObstacle(InstanceID obstacle) {
    const auto it = _obstacles.find(obstacle);
    if (it == _obstacles.end()) return;
    // Has to come before the erase, which destroys the box whose tile list is read.
    MarkDirty(it->second);
    _obstacles.erase(it);
}

void NavMeshData::MarkDirty(const CarveBox& box) {
    for (int i = 0; i < box.tileCount; ++i)
        if (std::find(_dirtyTiles.begin(), _dirtyTiles.end(), box.tiles[i]) == _dirtyTiles.end())
            _dirtyTiles.push_back(box.tiles[i]);
}

// Null for floor polygons. Otherwise the pointer leads into _links and lives no longer than this
// object.
const NavLinkRecord* NavMeshData::LinkOfPoly(dtPolyRef ref) const {
    const dtOffMeshConnection* connection = _mesh->getOffMeshConnectionByRef(ref);
    if (!connection || connection->userId >= _links.size()) return nullptr;
    return &_links[connection->userId];
}

// Rewrites the flags of the link's polygons in place. No tile is replaced and the version stays
// the same, so polygon refs remain valid while later queries see the change.
void NavMeshData::RefreshLink(InstanceID link) {
    for (std::size_t index = 0; index < _links.size(); ++index) {
        if (_links[index].link != link) continue;
        const unsigned short flags = LinkFlags(index);
        // The const reference selects the public getTile; the non-const overload is private to
        // dtNavMesh.
        const dtNavMesh& mesh = *_mesh;
        for (int t = 0; t < mesh.getMaxTiles(); ++t) {
            const dtMeshTile* tile = mesh.getTile(t);
            if (!tile || !tile->header) continue;
            const dtPolyRef base = mesh.getPolyRefBase(tile);
            for (int c = 0; c < tile->header->offMeshConCount; ++c)
                if (tile->offMeshCons[c].userId == index) _mesh->setPolyFlags(base | tile->offMeshCons[c].poly, flags);
        }
    }
}

}  // namespace kiln::detail
