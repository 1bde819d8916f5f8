// The scene's one 8-bit palette and its textures: stone, tiles, copper, rock, a star chart and small maps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veldrin::tools {

// Palette ramps of 32 entries each, dark to light.
enum class Ramp : int {
    kStone = 0,      // blue-grey stone
    kPatina = 1,     // teal-grey stone
    kCopper = 2,     // copper and brass
    kVerdigris = 3,  // oxidised copper
    kTile = 4,       // deep blue glazed tile
    kAmber = 5,      // lamp light, gold
    kCrystal = 6,    // pale cyan
    kIron = 7,       // dark iron, soot
};

// Textures, each a material of the scene.
enum class SceneTexture : int {
    kStoneBlocks,
    kFloorTiles,
    kCopperPanels,
    kShaftRock,
    kStarChart,
    kGrate,
    kPillarStone,  // 128 x 64
    kBrass,        // 128 x 64
    kCrystal,      // 128 x 64
    kLampGlass,    // 128 x 64
    kCount,
};

struct SceneTextures {
    std::vector<std::uint8_t> palette;  // 256 x red, green, blue
    std::vector<std::uint8_t> texels;
    std::vector<std::array<std::int32_t, 2>> materials;  // offset, mask per SceneTexture
};

// Texel densities: texels per world unit on walls and meshes.
inline constexpr float kWallTexelsPerUnit = 25.6f;

SceneTextures makeSceneTextures();

}  // namespace veldrin::tools
