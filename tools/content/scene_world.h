// The observatory's cells: box-shaped rooms on a rectilinear grid, joined by portals where they touch.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/content/scene_textures.h"
#include "tools/formats/scene_writer.h"

namespace veldrin::tools {

using Point3 = std::array<float, 3>;

// The regions of the observatory, from the entrance down to the vault.
enum class Region { kCorridor, kHall, kNiche, kShaft, kLowerCorridor, kVault };

struct WorldFace {
    std::int32_t flags = 0;
    SceneTexture texture = SceneTexture::kStoneBlocks;
    std::array<float, 8> uv{};  // u, v of the face's corners 0 to 3, 1/256 texel
    std::int32_t neighbour = -1;
};

struct WorldCell {
    std::array<int, 3> grid;  // i, j, k
    Region region;
    Point3 low, high;  // the box
    std::array<WorldFace, kCellFaces> faces;
    std::array<std::int32_t, kCellCorners> corners;  // references into the corner pool
};

struct World {
    std::vector<WorldCell> cells;
    std::vector<float> pool;

    // The cell whose box holds the point (its interior, by margin), or -1.
    std::int32_t cellAt(const Point3& p, float margin = 0.0f) const;
    // The cell of a grid position, or -1.
    std::int32_t cellOf(int i, int j, int k) const;
    Point3 centreOf(std::int32_t cell) const;

    // The cell entries as the file stores them after the corner pool.
    std::vector<formats::CellRecord> cellRecords() const;
};

World buildWorld();

}  // namespace veldrin::tools
