#pragma once

#include "engine/nav/detail/NavBuildGeometry.h"

#include <string>
#include <vector>

struct dtTileCacheCompressor;

namespace kiln::detail {

struct NavBuildSettings;

/// Turns the triangles over one tile into the tile cache's compressed
/// layers (Recast: rasterise, filter, erode by the agent radius, split into
/// layers). Made once per build; tiles are (tx, ty) from `origin`.
class NavTileRasterizer {
public:
    struct Layer {
        unsigned char* data = nullptr;   // dtAlloc'd; the tile cache takes it
        int size = 0;
    };

    NavTileRasterizer(const NavBuildSettings& settings, const NavBuildGeometry& geometry, Vector3 origin, std::string owner);

    /// Appends the layers of tile (tx, ty); false (an error logged) when
    /// Recast fails. A tile without floor gives no layers.
    bool RasterizeTile(int tx, int ty, dtTileCacheCompressor& compressor, std::vector<Layer>& outLayers) const;

private:
    const NavBuildSettings& _settings;
    const NavBuildGeometry& _geometry;
    Vector3 _origin;
    std::string _owner;
    std::vector<float> _triangleBounds;   // min x, min z, max x, max z per triangle
};

}  // namespace kiln::detail
