// Painting the scene's palette and textures from noise, one ramp of the palette per material family.
#include "tools/content/scene_textures.h"

#include <cmath>

#include "tools/content/procedural.h"

namespace veldrin::tools {
namespace {

// Eight ramps of 32 entries fill all 256 palette entries, so a ramp's first index is its Ramp
// value times 32 (kCopper starts at 64).
constexpr int kRampSize = 32;
constexpr std::uint32_t kSeed = 0x5CE7Eu;
// Sixteen bits address the 65536 texels of a 256 x 256 map.
constexpr std::int32_t kFullMask = 0xFFFF;
// At a row stride of 256, the low 0x7F keeps the column in 0..127 and 0x3F00 keeps the row in
// 0..63.
constexpr std::int32_t kSmallMask = 0x3F7F;  // 128 columns by 64 rows

struct RampColours {
    std::uint32_t dark, middle, light;
};

// Ramps in Ramp order.
constexpr RampColours kRamps[] = {
    {0x07090C, 0x3A4852, 0x9AABB4},  // stone
    {0x050C0C, 0x2C4A4A, 0x86B2A8},  // patina stone
    {0x120703, 0x7A3E1C, 0xF0B070},  // copper
    {0x041210, 0x23675A, 0x8ED8C0},  // verdigris
    {0x030812, 0x163A5C, 0x6EA8D0},  // glazed tile
    {0x140800, 0xA86618, 0xFFE8A0},  // amber
    {0x031418, 0x3A9AAE, 0xF0FFFF},  // crystal
    {0x030303, 0x2A2622, 0x7A726A},  // iron
};

// Builds 256 entries of red, green and blue in ramp order, so a texel index can be read directly
// as a palette index.
std::vector<std::uint8_t> makePalette() {
    std::vector<std::uint8_t> palette(768);
    for (int r = 0; r < 8; ++r) {
        const Colour dark = hexColour(kRamps[r].dark);
        const Colour middle = hexColour(kRamps[r].middle);
        const Colour light = hexColour(kRamps[r].light);
        for (int i = 0; i < kRampSize; ++i) {
            // t runs from 0 at entry 0 to 1 at entry 31. The first 16 entries blend dark to middle
            // and the last 16 blend middle to light. For example, entry 15 has t = 15/31 ≈ 0.484,
            // which mixes dark and middle at 0.968, and entry 16 mixes middle and light at 0.032.
            // The middle colour itself is never hit exactly.
            const double t = i / double(kRampSize - 1);
            const Colour c = t < 0.5 ? mix(dark, middle, t * 2) : mix(middle, light, (t - 0.5) * 2);
            const int index = r * kRampSize + i;
            // Clamping before scaling keeps each rounded channel within 0..255.
            palette[index * 3] = static_cast<std::uint8_t>(std::lround(clamp01(c.r) * 255));
            palette[index * 3 + 1] = static_cast<std::uint8_t>(std::lround(clamp01(c.g) * 255));
            palette[index * 3 + 2] = static_cast<std::uint8_t>(std::lround(clamp01(c.b) * 255));
        }
    }
    return palette;
}

// Adds the ramp's base index to the position quantise picks for value among 32 steps. The 4 x 4
// Bayer threshold at (x, y) dithers values that fall between two steps.
std::uint8_t shadeOf(Ramp ramp, double value, int x, int y) {
    return static_cast<std::uint8_t>(static_cast<int>(ramp) * kRampSize +
                                     quantise(value, kRampSize, bayer4(x, y)));
}

// A texture painter: value and ramp at texel (x, y) of a w x h tile that wraps.
struct Texel {
    Ramp ramp;
    double value;
};

// Tileable noise: the noise is sampled on a torus-like wrap by blending four offsets.
double wrapNoise(double x, double y, double w, double h, double scale, int octaves, std::uint32_t seed) {
    // Bilinear weights of the four samples. At x = 0 only a and c count. At x = w only b and d
    // count, and they are sampled at x - w = 0, which is the same point. So opposite edges of the
    // tile match and it wraps seamlessly; the same holds for y.
    const double fx = x / w;
    const double fy = y / h;
    const double a = fractalNoise(x * scale, y * scale, octaves, seed);
    const double b = fractalNoise((x - w) * scale, y * scale, octaves, seed);
    const double c = fractalNoise(x * scale, (y - h) * scale, octaves, seed);
    const double d = fractalNoise((x - w) * scale, (y - h) * scale, octaves, seed);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

Texel stoneBlocks(int x, int y) {
    // Courses of ashlar 32 texels high, blocks 64 long, every other course offset by half.
    const int course = y / 32;
    // Odd courses shift by half a block. Taking blockX modulo 4 gives the block that straddles the
    // seam (shifted x up to 287) the same tone as block 0 on the other side.
    const int shifted = x + (course % 2) * 32;
    const int blockX = (shifted / 64) % 4;
    const int inX = shifted % 64;
    const int inY = y % 32;
    const double grain = wrapNoise(x, y, 256, 256, 0.09, 5, kSeed + 1);
    const double blockTone = hashUnit(blockX, course, kSeed + 2) * 0.22;
    // Distance to the nearest block edge. For example, at (10, 40): course 1, shifted 42, inX 42,
    // inY 8, so edge = 8. An edge below 2 is iron mortar and an edge of exactly 2 is the chamfer.
    const int edge = std::min(std::min(inX, 63 - inX), std::min(inY, 31 - inY));
    if (edge < 2) {
        return {Ramp::kIron, 0.18 + grain * 0.15};
    }
    double value = 0.32 + blockTone + (grain - 0.5) * 0.35;
    if (edge == 2) {
        value -= 0.1;  // a chamfer in shadow
    }
    const double stain = wrapNoise(x, y, 256, 256, 0.03, 3, kSeed + 3);
    // Large, slow stains over 0.62 turn the block to patina and lighten it by how far they pass
    // the threshold.
    if (stain > 0.62) {
        return {Ramp::kPatina, value + (stain - 0.62) * 0.8};
    }
    return {Ramp::kStone, value};
}

Texel floorTiles(int x, int y) {
    const int inX = x % 32;
    const int inY = y % 32;
    const double grain = wrapNoise(x, y, 256, 256, 0.12, 4, kSeed + 4);
    // Grout lies only on each tile's low edges. Because 256 is a multiple of 32, the next tile's
    // low edge borders this one, so each joint is still 2 texels wide, including across the wrap.
    if (inX < 2 || inY < 2) {
        return {Ramp::kIron, 0.25 + grain * 0.1};
    }
    const double tone = hashUnit(x / 32, y / 32, kSeed + 5);
    // Tone is one hash per tile. The top 8 rows of each tile are lifted by 0.08 as a glaze
    // highlight.
    const double glaze = 0.35 + tone * 0.25 + (grain - 0.5) * 0.2 + (inY < 8 ? 0.08 : 0.0);
    if (hashUnit(x / 32, y / 32, kSeed + 6) > 0.86) {
        return {Ramp::kAmber, 0.3 + grain * 0.25};  // an odd amber tile
    }
    const double wear = wrapNoise(x, y, 256, 256, 0.04, 3, kSeed + 7);
    // Wear only darkens where the noise exceeds 0.6.
    return {Ramp::kTile, glaze - std::max(0.0, wear - 0.6) * 0.9};
}

Texel copperPanels(int x, int y) {
    const int inX = x % 128;
    const int inY = y % 64;
    const double grain = wrapNoise(x, y, 256, 256, 0.2, 3, kSeed + 8);
    // y * 0.25 spans 0..64 across the 256 rows, so a wrap height of 64 lets the streaks tile
    // vertically.
    const double streak = wrapNoise(x, y * 0.25, 256, 64, 0.05, 4, kSeed + 9);
    // Rivets along the panel edges.
    const bool rivetRow = (inY == 5 || inY == 58);
    const bool rivet = rivetRow && (inX % 16 >= 6 && inX % 16 <= 8);
    // The frame is tested before rivets, so a rivet can never overwrite the iron edge.
    if (inX < 2 || inY < 2) {
        return {Ramp::kIron, 0.2};
    }
    if (rivet) {
        return {Ramp::kCopper, 0.85};
    }
    // The lower third of each panel (rows past 40) gains extra verdigris.
    const double verdigris = streak + (inY > 40 ? 0.12 : 0.0);
    if (verdigris > 0.58) {
        return {Ramp::kVerdigris, 0.35 + (verdigris - 0.58) * 1.2 + grain * 0.15};
    }
    return {Ramp::kCopper, 0.45 + (grain - 0.5) * 0.3 + (inX < 6 ? 0.1 : 0.0)};
}

Texel shaftRock(int x, int y) {
    const double large = wrapNoise(x, y, 256, 256, 0.025, 5, kSeed + 10);
    const double fine = wrapNoise(x, y, 256, 256, 0.18, 3, kSeed + 11);
    const double value = 0.15 + large * 0.55 + (fine - 0.5) * 0.25;
    const double seep = wrapNoise(x * 0.3, y, 256, 256, 0.06, 3, kSeed + 12);
    if (seep > 0.66) {
        return {Ramp::kVerdigris, value * 0.9};
    }
    // Dark rock below 0.3 moves to the iron ramp.
    return {value < 0.3 ? Ramp::kIron : Ramp::kStone, value};
}

Texel starChart(int x, int y) {
    // Deep blue with constellations of gold stars and a faint grid of right ascension.
    const double haze = wrapNoise(x, y, 256, 256, 0.02, 4, kSeed + 13);
    double value = 0.12 + haze * 0.28;
    // Grid lines every 64 texels, which gives four per 256 tile.
    if (x % 64 == 0 || y % 64 == 0) {
        return {Ramp::kAmber, 0.22};
    }
    const std::uint32_t h = hash2(x, y, kSeed + 14);
    // Faint stars at texels whose hash is divisible by 97. h >> 24 is 0..255, so their brightness
    // ranges from 0.75 to about 0.999.
    if (h % 97 == 0) {
        return {Ramp::kAmber, 0.75 + (h >> 24) / 1024.0};
    }
    // Brighter stars with a small cross.
    for (int s = 0; s < 24; ++s) {
        // Each of the 24 bright stars gets a fixed position from its index. Every texel checks all
        // of them for a cross with arms of 2 texels.
        const int sx = static_cast<int>(hash2(s, 1, kSeed + 15) % 256);
        const int sy = static_cast<int>(hash2(s, 2, kSeed + 15) % 256);
        const int dx = std::abs(x - sx);
        const int dy = std::abs(y - sy);
        if ((dx == 0 && dy <= 2) || (dy == 0 && dx <= 2)) {
            return {Ramp::kAmber, dx + dy == 0 ? 1.0 : 0.7};
        }
    }
    return {Ramp::kTile, value};
}

Texel grate(int x, int y) {
    const int inX = x % 32;
    const int inY = y % 32;
    const double grain = wrapNoise(x, y, 256, 256, 0.2, 3, kSeed + 16);
    // Bars 6 texels wide on each 32-texel cell's low edges, with their outer 2 texels highlighted
    // by 0.15.
    if (inX < 6 || inY < 6) {
        return {Ramp::kIron, 0.45 + grain * 0.25 + (inX < 2 || inY < 2 ? 0.15 : 0.0)};
    }
    // Between the bars: the dark of the shaft, warmed by a faint lamp far below.
    return {Ramp::kIron, 0.03 + (inX + inY) * 0.002};
}

Texel pillarStone(int x, int y) {
    const double grain = wrapNoise(x, y, 128, 64, 0.15, 4, kSeed + 17);
    // A cosine period of 16 texels gives 8 flutes across 128 columns, so the map wraps
    // horizontally.
    const double flute = 0.5 + 0.5 * std::cos(x * 6.283185307179586 / 16);
    return {Ramp::kPatina, 0.3 + flute * 0.25 + (grain - 0.5) * 0.25};
}

Texel brass(int x, int y) {
    const double grain = wrapNoise(x, y, 128, 64, 0.3, 3, kSeed + 18);
    // A period of 16 rows gives 4 bands over the 64 rows.
    const double band = 0.5 + 0.5 * std::sin(y * 6.283185307179586 / 16);
    return {Ramp::kCopper, 0.5 + band * 0.3 + (grain - 0.5) * 0.2};
}

Texel crystal(int x, int y) {
    const double facet = wrapNoise(x, y, 128, 64, 0.08, 3, kSeed + 19);
    const double spark = hashUnit(x, y, kSeed + 20) > 0.985 ? 0.3 : 0.0;
    return {Ramp::kCrystal, 0.45 + facet * 0.4 + spark};
}

Texel lampGlass(int x, int y) {
    // dx and dy are normalised so the ellipse of the 128 x 64 tile has radius 1. Glow is 1 at the
    // centre and 0 at or beyond the edge, giving values from 0.45 to 1.0.
    const double dx = (x % 128 - 64) / 64.0;
    const double dy = (y % 64 - 32) / 32.0;
    const double glow = 1.0 - std::min(1.0, std::sqrt(dx * dx + dy * dy));
    return {Ramp::kAmber, 0.45 + glow * 0.55};
}

using Painter = Texel (*)(int, int);

}  // namespace

// Materials are appended in SceneTexture order, six large maps and then four small ones, so a
// SceneTexture value indexes its material.
SceneTextures makeSceneTextures() {
    SceneTextures textures;
    textures.palette = makePalette();
    const Painter large[] = {stoneBlocks, floorTiles, copperPanels, shaftRock, starChart, grate};
    const Painter small[] = {pillarStone, brass, crystal, lampGlass};
    const int largeCount = static_cast<int>(std::size(large));
    // Seven 64 KiB blocks. The six large maps take one each and the seventh holds the small maps.
    // Rows 128..255 of the seventh block are never painted and stay zero.
    textures.texels.assign(static_cast<std::size_t>(largeCount + 1) * 65536, 0);
    for (int t = 0; t < largeCount; ++t) {
        std::uint8_t* out = textures.texels.data() + t * 65536;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const Texel texel = large[t](x, y);
                out[y * 256 + x] = shadeOf(texel.ramp, texel.value, x, y);
            }
        }
        textures.materials.push_back({t * 65536, kFullMask});
    }
    // Four 128 x 64 maps share the last 64 KiB: two side by side in rows 0..63, two in rows 64..127.
    const std::int32_t base = largeCount * 65536;
    // The small maps keep a row stride of 256. The second sits 128 columns to the right, and the
    // last two start 64 rows down. For example, lampGlass starts at 6 * 65536 + 16384 + 128.
    const std::int32_t offsets[] = {0, 128, 64 * 256, 64 * 256 + 128};
    for (int t = 0; t < 4; ++t) {
        std::uint8_t* out = textures.texels.data() + base + offsets[t];
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 128; ++x) {
                const Texel texel = small[t](x, y);
                out[y * 256 + x] = shadeOf(texel.ramp, texel.value, x, y);
            }
        }
        textures.materials.push_back({base + offsets[t], kSmallMask});
    }
    return textures;
}

}  // namespace veldrin::tools
