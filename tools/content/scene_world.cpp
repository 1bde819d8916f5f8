// Laying out the observatory: which grid boxes are rooms, their faces, materials and texture mapping.
#include "tools/content/scene_world.h"

#include <map>

#include "tools/content/procedural.h"

namespace veldrin::tools {
namespace {

// Grid planes in world units (z is up).
const std::vector<float> kXs = {0, 10, 20, 30, 40, 50, 62, 74, 86, 96, 106, 116, 130, 144};
// Fourteen x planes give columns 0..12, and six y and z planes give 0..4. Cell i spans kXs[i] to
// kXs[i + 1], so a grid index may not exceed a plane count minus 2.
const std::vector<float> kYs = {0, 8, 20, 30, 42, 50};
const std::vector<float> kZs = {0, 10, 20, 30, 40, 56};

// The direction each face looks out of the cell (its corners are kFaceCorners).
constexpr int kFaceStep[kCellFaces][3] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0},
                                          {1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
// Order matches kFaceStep: north is +y, west -x, south -y, east +x, ceiling +z and floor -z.
enum Face { kNorth = 0, kWest = 1, kSouth = 2, kEast = 3, kCeiling = 4, kFloor = 5 };

// Texture coordinates follow world position, so patterns run on across neighbouring cells; v
// grows downwards from a level above the highest ceiling.
constexpr float kTopOfWorld = 64.0f;
// UVs are in 1/256 texel, so one world unit is 6553.6 and a 256-texel map repeats every 10 units.
constexpr float kUvScale = kWallTexelsPerUnit * 256.0f;

struct RoomStyle {
    SceneTexture floor, walls, ceiling;
};

RoomStyle styleOf(Region region) {
    switch (region) {
        case Region::kCorridor:
            return {SceneTexture::kFloorTiles, SceneTexture::kStoneBlocks, SceneTexture::kStoneBlocks};
        case Region::kHall:
            return {SceneTexture::kFloorTiles, SceneTexture::kStoneBlocks, SceneTexture::kStarChart};
        case Region::kNiche:
            return {SceneTexture::kFloorTiles, SceneTexture::kCopperPanels, SceneTexture::kStarChart};
        case Region::kShaft:
            return {SceneTexture::kShaftRock, SceneTexture::kShaftRock, SceneTexture::kShaftRock};
        case Region::kLowerCorridor:
            return {SceneTexture::kGrate, SceneTexture::kCopperPanels, SceneTexture::kShaftRock};
        case Region::kVault:
            return {SceneTexture::kFloorTiles, SceneTexture::kCopperPanels, SceneTexture::kCopperPanels};
    }
    // Reached only for a value outside the enumerators.
    return {};
}

struct Block {
    Region region;
    int i0, i1, j0, j1, k0, k1;  // inclusive grid ranges
};

// Blocks must not share grid positions, because cellOf returns the first match. The shaft column
// (7, 1, 0..3) lies directly below hall cell (7, 1, 4).
const Block kBlocks[] = {
    {Region::kCorridor, 0, 4, 2, 2, 4, 4},       {Region::kHall, 5, 7, 1, 3, 4, 4},
    {Region::kNiche, 6, 6, 4, 4, 4, 4},          {Region::kShaft, 7, 7, 1, 1, 0, 3},
    {Region::kLowerCorridor, 8, 10, 1, 1, 0, 0}, {Region::kVault, 11, 12, 0, 2, 0, 1},
};

std::array<float, 2> uvAt(int face, const Point3& p) {
    switch (face) {
        case kNorth:
        case kSouth:
            // Walls facing along y map x to u and walls facing along x map y to u. v measures down
            // from z = 64, so it grows downwards. Floors and ceilings use x and y.
            return {p[0] * kUvScale, (kTopOfWorld - p[2]) * kUvScale};
        case kWest:
        case kEast:
            return {p[1] * kUvScale, (kTopOfWorld - p[2]) * kUvScale};
        default:
            return {p[0] * kUvScale, p[1] * kUvScale};
    }
}

}  // namespace

std::int32_t World::cellAt(const Point3& p, float margin) const {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const WorldCell& cell = cells[c];
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            // The comparisons are strict, so with no margin a point on a shared face lies in no
            // cell. A positive margin shrinks every box.
            inside = inside && p[a] > cell.low[a] + margin && p[a] < cell.high[a] - margin;
        }
        if (inside) {
            return static_cast<std::int32_t>(c);
        }
    }
    return -1;
}

std::int32_t World::cellOf(int i, int j, int k) const {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].grid == std::array<int, 3>{i, j, k}) {
            return static_cast<std::int32_t>(c);
        }
    }
    return -1;
}

Point3 World::centreOf(std::int32_t cell) const {
    const WorldCell& c = cells[static_cast<std::size_t>(cell)];
    return {(c.low[0] + c.high[0]) / 2, (c.low[1] + c.high[1]) / 2, (c.low[2] + c.high[2]) / 2};
}

// Cells keep their order, so the neighbour indices stored in faces still name the right records.
std::vector<formats::CellRecord> World::cellRecords() const {
    std::vector<formats::CellRecord> records;
    for (const WorldCell& cell : cells) {
        formats::CellRecord record;
        for (std::size_t f = 0; f < cell.faces.size(); ++f) {
            const WorldFace& face = cell.faces[f];
            record.faces[f] = {face.flags, static_cast<std::int32_t>(face.texture), face.uv, face.neighbour};
        }
        record.corners = cell.corners;
        records.push_back(record);
    }
    return records;
}

World buildWorld() {
    World world;
    // Every cell must exist before the face loop below, because portals are found by cellOf
    // searching world.cells. A cell's index is its position in this vector.
    for (const Block& block : kBlocks) {
        for (int k = block.k0; k <= block.k1; ++k) {
            for (int j = block.j0; j <= block.j1; ++j) {
                for (int i = block.i0; i <= block.i1; ++i) {
                    WorldCell cell{};
                    cell.grid = {i, j, k};
                    cell.region = block.region;
                    cell.low = {kXs[i], kYs[j], kZs[k]};
                    cell.high = {kXs[i + 1], kYs[j + 1], kZs[k + 1]};
                    world.cells.push_back(cell);
                }
            }
        }
    }
    // Corners shared between cells are stored once.
    std::map<std::array<int, 3>, std::int32_t> pooled;
    // Returns the offset of a grid corner's first coordinate in the pool, which holds three floats
    // per corner. The first corner gets 0 and the second 3. A corner shared by several cells gets
    // the offset it was first given.
    auto cornerReference = [&](int i, int j, int k) {
        const std::array<int, 3> key{i, j, k};
        auto found = pooled.find(key);
        if (found != pooled.end()) {
            return found->second;
        }
        const auto reference = static_cast<std::int32_t>(world.pool.size());
        world.pool.push_back(kXs[i]);
        world.pool.push_back(kYs[j]);
        world.pool.push_back(kZs[k]);
        pooled[key] = reference;
        return reference;
    };
    for (WorldCell& cell : world.cells) {
        const auto [i, j, k] = cell.grid;
        // Corners 0..3 on the floor counter-clockwise from the low x, low y corner; 4..7 above.
        const int di[4] = {0, 1, 1, 0};
        const int dj[4] = {0, 0, 1, 1};
        for (int level = 0; level < 2; ++level) {
            for (int c = 0; c < 4; ++c) {
                cell.corners[level * 4 + c] = cornerReference(i + di[c], j + dj[c], k + level);
            }
        }
        const RoomStyle style = styleOf(cell.region);
        for (int f = 0; f < 6; ++f) {
            WorldFace& face = cell.faces[f];
            // A face becomes a portal when a cell sits one grid step out in its direction;
            // otherwise it is a wall.
            const std::int32_t neighbour =
                world.cellOf(i + kFaceStep[f][0], j + kFaceStep[f][1], k + kFaceStep[f][2]);
            if (neighbour >= 0) {
                face.flags = kFacePortal;
                face.neighbour = neighbour;
            } else {
                face.flags = kFaceWall;
            }
            face.texture = f == kFloor ? style.floor : (f == kCeiling ? style.ceiling : style.walls);
            // Floors and ceilings are whole quadrilaterals; walls are cut along either diagonal.
            if (f == kFloor || f == kCeiling) {
                face.flags |= kFaceWhole;
            } else if (hash2(i * 7 + f, j * 5 + k, 0xD1A6u) % 2 == 1) {
                face.flags |= kFaceOtherDiagonal;
            }
            for (int corner = 0; corner < 4; ++corner) {
                const int c = kFaceCorners[f][corner];
                // Decodes a corner number with the same layout as di and dj: c % 4 of 0 or 3 is
                // low x, c % 4 of 0 or 1 is low y, and 4..7 are the top. For example, corner 6 is
                // high x, high y, top.
                const Point3 p = {c % 4 == 0 || c % 4 == 3 ? cell.low[0] : cell.high[0],
                                  c % 4 <= 1 ? cell.low[1] : cell.high[1],
                                  c < 4 ? cell.low[2] : cell.high[2]};
                const std::array<float, 2> uv = uvAt(f, p);
                face.uv[corner * 2] = uv[0];
                face.uv[corner * 2 + 1] = uv[1];
            }
        }
        // The hall's floor above the shaft is an iron grate: drawn from above, passable downwards.
        if (cell.region == Region::kHall && world.cellOf(i, j, k - 1) >= 0) {
            WorldFace& floor = cell.faces[kFloor];
            floor.flags |= kFaceWall;
            floor.texture = SceneTexture::kGrate;
        }
    }
    return world;
}

}  // namespace veldrin::tools
