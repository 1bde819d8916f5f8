// "erz.bin": molten palette, a stone wall and a sphere map of hot metal, the camera's flight, font and text.
//
// The wall is a tileable field of stone blocks, repeated twice across the wall in each direction.
// The sphere map is what a ball of molten metal reflects: a glowing vault above, a dark floor lit
// red below, two lamps, and slow swirls of hotter and cooler metal. The camera drifts across the
// figure and closes in while it drips away.
#include "tools/content/erz_member.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/content/erz_end_text.h"
#include "tools/content/erz_font.h"
#include "tools/content/procedural.h"
#include "tools/formats/track_writers.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {

using formats::ByteSink;
using formats::constantTrack;
using formats::SmoothKey;
using formats::smoothTrack;
using maths::smoothStep01;
namespace {

constexpr std::uint32_t kSeed = 0xE125EEDu;
constexpr int kSide = 256;
constexpr int kTextureBytes = kSide * kSide;
// Scale fields: the wall repeats twice each way; the sphere map covers the whole texture.
constexpr std::int32_t kWallScale = 512;
constexpr std::int32_t kEnvScale = 256;
constexpr int kCanvasWidth = 320;
constexpr int kGlyphGap = 2;

struct Ramp {
    int first;
    int count;
    std::vector<std::uint32_t> stops;  // evenly spaced colours from dark to light
};

void paintRamp(std::vector<std::uint8_t>& palette, const Ramp& ramp) {
    for (int i = 0; i < ramp.count; ++i) {
        const double t = ramp.count == 1 ? 0.0 : static_cast<double>(i) / (ramp.count - 1);
        const double position = t * static_cast<double>(ramp.stops.size() - 1);
        const auto stop = std::min(static_cast<std::size_t>(position), ramp.stops.size() - 2);
        const Colour c = mix(hexColour(ramp.stops[stop]), hexColour(ramp.stops[stop + 1]), position - stop);
        const auto entry = static_cast<std::size_t>(ramp.first + i) * 3;
        palette[entry] = static_cast<std::uint8_t>(std::lround(clamp01(c.r) * 255));
        palette[entry + 1] = static_cast<std::uint8_t>(std::lround(clamp01(c.g) * 255));
        palette[entry + 2] = static_cast<std::uint8_t>(std::lround(clamp01(c.b) * 255));
    }
}

std::vector<std::uint8_t> erzPalette() {
    std::vector<std::uint8_t> palette(768, 0);  // entry 0 stays black: the empty canvas and sky
    paintRamp(palette, {kErzWallFirst, kErzWallShades, {0x040609, 0x18222C, 0x34444E, 0x5E6E70, 0xA89878}});
    paintRamp(palette, {kErzMetalFirst,
                        kErzMetalShades,
                        {0x0A0202, 0x3C0804, 0x8A1C06, 0xD04A0C, 0xF88C22, 0xFFC85A, 0xFFF0C8}});
    paintRamp(palette, {kErzHeadingFirst, 32, {0x000000, 0x5A1E06, 0xD0600E, 0xFFA040, 0xFFE2A8}});
    paintRamp(palette, {kErzBodyFirst, 32, {0x000000, 0x2A343C, 0x7E909A, 0xD8E2E4, 0xF8FAF8}});
    return palette;
}

// Value noise on a grid that repeats every `period` cells, so the texture tiles.
double tiledNoise(double x, double y, int period, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    auto at = [&](int gx, int gy) {
        return hashUnit(((gx % period) + period) % period, ((gy % period) + period) % period, seed);
    };
    const double tx = smoothStep01(x - fx);
    const double ty = smoothStep01(y - fy);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double tiledFractal(double u, double v, int basePeriod, int octaves, std::uint32_t seed) {
    double sum = 0;
    double amplitude = 1;
    double total = 0;
    int period = basePeriod;
    for (int octave = 0; octave < octaves; ++octave) {
        const double scale = static_cast<double>(period) / kSide;
        sum += tiledNoise(u * scale, v * scale, period, seed + static_cast<std::uint32_t>(octave) * 977u) *
               amplitude;
        total += amplitude;
        amplitude *= 0.5;
        period *= 2;
    }
    return sum / total;
}

// Stone blocks 64 x 32 texels, every other course shifted by half a block; dark mortar, a lit
// upper edge and a shadowed lower edge, and grain.
std::vector<std::uint8_t> wallTexture() {
    constexpr int kBlockWidth = 64;
    constexpr int kCourse = 32;
    constexpr int kMortar = 2;
    std::vector<std::uint8_t> texels(kTextureBytes);
    for (int v = 0; v < kSide; ++v) {
        const int course = v / kCourse;
        const int inCourse = v % kCourse;
        for (int u = 0; u < kSide; ++u) {
            const int shifted = (u + (course % 2) * kBlockWidth / 2) % kSide;
            const int block = shifted / kBlockWidth;
            const int inBlock = shifted % kBlockWidth;
            const double grain = tiledFractal(u, v, 16, 4, kSeed + 1);
            double shade = 0.34 + 0.16 * hashUnit(block, course, kSeed + 2) + 0.28 * (grain - 0.5);
            // Worn patches and cracks.
            const double wear = tiledFractal(u, v, 4, 3, kSeed + 3);
            shade -= 0.12 * std::max(0.0, wear - 0.6) * 4;
            if (inCourse < kMortar || inBlock < kMortar) {
                shade = 0.06 + 0.05 * grain;
            } else if (inCourse < kMortar + 2) {
                shade += 0.12;  // light from above catches the upper edge
            } else if (inCourse >= kCourse - 2) {
                shade -= 0.1;
            }
            const int level = quantise(shade, kErzWallShades, bayer4(u, v));
            texels[static_cast<std::size_t>(v) * kSide + u] =
                static_cast<std::uint8_t>(kErzWallFirst + level);
        }
    }
    return texels;
}

// The sphere map: texel (u, v) is seen where a normal has screen components (u / 128 - 1,
// v / 128 - 1), v growing upwards.
std::vector<std::uint8_t> metalTexture() {
    std::vector<std::uint8_t> texels(kTextureBytes);
    struct Lamp {
        double x, y, z, sharpness, strength;
    };
    const Lamp lamps[] = {{0.45, 0.62, 0.64, 30.0, 0.55}, {-0.55, 0.35, 0.76, 45.0, 0.35}};
    for (int v = 0; v < kSide; ++v) {
        for (int u = 0; u < kSide; ++u) {
            double nx = (u + 0.5) / 128.0 - 1.0;
            double ny = (v + 0.5) / 128.0 - 1.0;
            const double r = std::hypot(nx, ny);
            if (r > 0.999) {
                nx *= 0.999 / r;
                ny *= 0.999 / r;
            }
            const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
            // The view reflected about the normal.
            const double rx = 2 * nz * nx;
            const double ry = 2 * nz * ny;
            const double rz = 2 * nz * nz - 1;
            double light = ry > 0 ? 0.5 + 0.4 * ry : 0.22 + 0.28 * (1 + ry);
            light += 0.3 * maths::exactExp(
                               -maths::exactPow((ry - 0.12) / 0.1, 2));  // the bright horizon of the vault
            for (const Lamp& lamp : lamps) {
                const double along = rx * lamp.x + ry * lamp.y + rz * lamp.z;
                light += lamp.strength * maths::exactExp((along - 1) * lamp.sharpness);
            }
            // Hotter and cooler swirls in the melt, and a cooler crust at grazing angles.
            const double swirl = fractalNoise(u / 40.0 + 3 * nx, v / 40.0, 4, kSeed + 7);
            light *= 0.75 + 0.5 * swirl;
            light *= 0.55 + 0.45 * nz;
            // Spread the shades: deep red in the folds, white-hot where the vault and lamps shine.
            light = maths::exactPow(std::max(0.0, light), 1.7) * 1.35;
            const int level = quantise(light, kErzMetalShades, bayer4(u, v));
            texels[static_cast<std::size_t>(v) * kSide + u] =
                static_cast<std::uint8_t>(kErzMetalFirst + level);
        }
    }
    return texels;
}

// The camera drifts from the upper left towards the middle, sinks and closes in as the figure
// drips, and settles at the end; the point it looks at follows the falling metal a little.
void cameraTracks(ByteSink& sink) {
    const std::vector<SmoothKey> eye = {
        {0, {7.5f, -23.0f, 3.5f}},      {6000, {8.3f, -22.0f, 2.5f}},  {12000, {10.2f, -21.5f, 1.5f}},
        {18000, {10.5f, -22.0f, 0.5f}}, {24000, {9.5f, -22.5f, 1.0f}}, {26000, {9.5f, -22.5f, 1.0f}},
    };
    const std::vector<SmoothKey> target = {
        {0, {9.0f, 0.0f, 1.5f}},     {6000, {9.0f, 0.0f, 1.2f}},  {12000, {9.3f, 0.0f, 0.7f}},
        {18000, {9.0f, 0.0f, 0.2f}}, {24000, {9.0f, 0.0f, 0.0f}}, {26000, {9.0f, 0.0f, 0.0f}},
    };
    sink.block(smoothTrack(eye));
    sink.block(smoothTrack(target));
}

void glyphs(ByteSink& sink) {
    sink.i32(kErzGlyphHeight);
    sink.i32(kErzGlyphCount);
    sink.i32(0);  // the spacer
    for (int colourFirst : {kErzBodyFirst, kErzHeadingFirst}) {
        for (int c = 32; c < 127; ++c) {
            const ErzGlyphImage glyph = erzGlyph(static_cast<char>(c));
            sink.i32(glyph.width);
            for (std::uint8_t level : glyph.levels) {
                sink.u8(level == 0 ? 0 : static_cast<std::uint8_t>(colourFirst + level));
            }
        }
    }
}

int glyphWidth(char c) {
    return erzGlyph(c).width;
}

// Each line centred on the canvas with spacers, then a new line.
void endText(ByteSink& sink) {
    for (const std::string& entry : erzEndTextLines()) {
        const bool heading = !entry.empty() && entry[0] == '#';
        const std::string line = heading ? entry.substr(1) : entry;
        int width = 0;
        for (char c : line) {
            width += glyphWidth(c) + kGlyphGap;
        }
        for (int pad = (kCanvasWidth - width) / 2; pad >= kGlyphGap; pad -= kGlyphGap) {
            sink.u8(kErzSpacerGlyph);
        }
        for (char c : line) {
            const int index = static_cast<unsigned char>(c) - 32;
            sink.u8(static_cast<std::uint8_t>((heading ? kErzHeadingGlyphs : kErzBodyGlyphs) + index));
        }
        sink.u8(0xFF);
    }
    sink.u8(0xFE);
}

}  // namespace

std::vector<std::uint8_t> makeErzMember() {
    ByteSink sink;
    sink.raw(erzPalette());
    sink.i32(2 * kTextureBytes);
    sink.raw(wallTexture());
    sink.raw(metalTexture());
    sink.i32(0);  // the wall's texture, then its scale
    sink.i32(kWallScale);
    sink.i32(kWallScale);
    sink.i32(kTextureBytes);  // the sphere map
    sink.i32(kEnvScale);
    sink.i32(kEnvScale);
    cameraTracks(sink);
    glyphs(sink);
    endText(sink);
    return sink.take();
}

}  // namespace veldrin::tools
