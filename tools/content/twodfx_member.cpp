// Painting the main part's pictures and masks, and laying out the sigil's points.
#include "tools/content/twodfx_member.h"

#include "tools/content/procedural.h"
#include "tools/content/ramp_palette.h"
#include "tools/content/scene_motion.h"
#include "tools/formats/mainpart_writer.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {

using namespace formats;
namespace {

using maths::exactCos;
using maths::exactSin;
using maths::kTwoPi;

// The pictures are stored smaller than most frames, so the loader's scaling is always at work.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
constexpr double kSigilRadius = 0.42;  // particle units; the burst draws them 3.5 times larger

// A picture whose pixels are ramp positions in [0, 1], dithered to 256 indices.
template <typename Shade>
IndexedPicture paint(int width, int height, Shade shade) {
    IndexedPicture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(static_cast<std::uint8_t>(quantise(shade(x, y), 256, bayer4(x, y))));
        }
    }
    return picture;
}

double smoothStep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// The opening picture: the observatory's dome at dusk, its slit open on the stars, a copper ring glowing
// where the wipe will open.
IndexedPicture openingPicture() {
    return paint(kPictureWidth, kPictureHeight, [](int x, int y) {
        const double u = x / double(kPictureWidth);
        const double v = y / double(kPictureHeight);
        double value = 0.12 + 0.18 * (1 - v) + 0.06 * fractalNoise(u * 6, v * 6, 4, 11);  // the sky
        if (hashUnit(x, y, 5) > 0.9965) {
            value = 0.55 + 0.2 * hashUnit(x, y, 6);  // stars
        }
        const double dx = u - 0.5;
        const double domeTop = 0.52 + 0.9 * dx * dx;  // the dome's outline
        if (v > domeTop) {
            const double stone = 0.18 + 0.14 * fractalNoise(u * 24, v * 18, 4, 12);
            const double ribs = 0.05 * (exactCos(dx * 60) > 0.96 ? 1 : 0);
            value = stone + ribs;
            if (std::fabs(dx) < 0.035 && v < 0.8) {
                value = 0.62 + 0.1 * fractalNoise(u * 40, v * 40, 2, 13);  // the open slit, lamp-lit
            }
        }
        const double ring = std::fabs(std::sqrt(dx * dx * 1.78 + (v - 0.62) * (v - 0.62)) - 0.22);
        value = std::max(value, 0.95 - ring * 9.0);
        return value;
    });
}

// Picture 2: an engraved star chart on a brass plate, behind the lens.
IndexedPicture starChart() {
    return paint(kPictureWidth, kPictureHeight, [](int x, int y) {
        const double u = x / double(kPictureWidth) - 0.5;
        const double v = y / double(kPictureHeight) - 0.5;
        const double r = std::sqrt(u * u * 1.78 + v * v);
        double value = 0.35 + 0.2 * fractalNoise(x / 40.0, y / 40.0, 4, 21);
        const double angle = maths::exactAtan2(v, u * 1.333);
        // Concentric graduations and the hour lines of the plate.
        if (std::fabs(std::fmod(r, 0.06) - 0.03) < 0.002 ||
            std::fabs(exactSin(angle * 12)) < 0.01 * (1 / (r + 0.05))) {
            value += 0.3;
        }
        if (hashUnit(x / 2, y / 2, 22) > 0.992) {
            value = 0.98;  // engraved stars
        }
        return value * (1.0 - 0.6 * smoothStep(0.45, 0.75, r));
    });
}

// Non-zero inside the two portholes of the lens: a large one in the middle and a small one above right.
IndexedPicture portholeMask() {
    IndexedPicture mask{kPictureWidth, kPictureHeight, {}};
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const double dx = (x - 160) / 160.0 * 1.333;
            const double dy = (y - 120) / 120.0;
            const double ex = (x - 262) / 160.0 * 1.333;
            const double ey = (y - 48) / 120.0;
            const bool inside = dx * dx + dy * dy < 0.5 || ex * ex + ey * ey < 0.03;
            mask.pixels.push_back(inside ? 255 : 0);
        }
    }
    return mask;
}

// The dissolve's threshold pattern: bright (early) in the middle, with noise so the edge frays.
IndexedPicture dissolveMask() {
    return paint(kPictureWidth, kPictureHeight, [](int x, int y) {
        const double dx = (x - 160) / 160.0;
        const double dy = (y - 120) / 160.0;
        return 0.75 * (1 - std::sqrt(dx * dx + dy * dy)) + 0.35 * fractalNoise(x / 24.0, y / 24.0, 4, 31);
    });
}

void addArc(std::vector<std::array<float, 3>>& points, double cx, double cy, double radius, double from,
            double to, int count) {
    for (int i = 0; i < count; ++i) {
        const double a = from + (to - from) * i / count;
        points.push_back({static_cast<float>(cx + radius * exactCos(a)),
                          static_cast<float>(cy + radius * exactSin(a)), 0});
    }
}

void addLine(std::vector<std::array<float, 3>>& points, double x0, double y0, double x1, double y1,
             int count) {
    for (int i = 0; i <= count; ++i) {
        const double t = i / double(count);
        points.push_back({static_cast<float>(x0 + (x1 - x0) * t), static_cast<float>(y0 + (y1 - y0) * t), 0});
    }
}

}  // namespace

std::vector<std::array<float, 3>> sigilTargets() {
    std::vector<std::array<float, 3>> points;
    const double r = kSigilRadius;
    addArc(points, 0, 0, r, 0, kTwoPi, 900);
    addArc(points, 0, 0, r * 0.9, 0, kTwoPi, 700);
    for (int tick = 0; tick < 24; ++tick) {  // graduations between the two circles
        const double a = kTwoPi * tick / 24;
        addLine(points, 0.9 * r * exactCos(a), 0.9 * r * exactSin(a), 1.12 * r * exactCos(a),
                1.12 * r * exactSin(a), 8);
    }
    // The V, strokes doubled for weight; y grows downward.
    for (double offset : {-0.012, 0.0, 0.012}) {
        addLine(points, -0.5 * r + offset, -0.45 * r, offset, 0.55 * r, 260);
        addLine(points, 0.5 * r + offset, -0.45 * r, offset, 0.55 * r, 260);
    }
    // The diamond, a star over the V.
    addLine(points, 0, -0.78 * r, 0.1 * r, -0.66 * r, 40);
    addLine(points, 0.1 * r, -0.66 * r, 0, -0.54 * r, 40);
    addLine(points, 0, -0.54 * r, -0.1 * r, -0.66 * r, 40);
    addLine(points, -0.1 * r, -0.66 * r, 0, -0.78 * r, 40);
    return points;
}

std::vector<std::uint8_t> makeTwoDfxMember() {
    EffectsFileData file;
    // Dusk blue to teal stone to copper and amber light.
    file.palette1 = rampPalette({0x05070C, 0x142030, 0x24404A, 0x4A6A6A, 0x9A6A3A, 0xE0A050, 0xFFE8B0});
    file.picture1 = openingPicture();
    file.particleTargets = sigilTargets();
    // Molten gold, copper and white sparks: the palette index cycles with the particles' life.
    Palette sparks{};
    for (int i = 0; i < 256; ++i) {
        const double t = 0.5 + 0.5 * exactSin(i * kTwoPi / 64);
        const Colour colour = mix(hexColour(0xFF9A30), hexColour(0xFFF4D0), t * t);
        sparks[3 * i] = static_cast<std::uint8_t>(quantise(colour.r, 256, 0.5));
        sparks[3 * i + 1] = static_cast<std::uint8_t>(quantise(colour.g, 256, 0.5));
        sparks[3 * i + 2] = static_cast<std::uint8_t>(quantise(colour.b, 256, 0.5));
    }
    file.particlePalette = sparks;
    file.palette2 = rampPalette({0x0A0806, 0x2A1C0E, 0x6A4A20, 0xB08840, 0xF0D090});
    file.picture2 = starChart();
    file.overlayMask = portholeMask();
    file.dissolveMask = dissolveMask();
    // Heat 0..223: black, ember red, orange, yellow, white; entries past the hottest are white.
    file.flamePalette = rampPalette(
        {0x000000, 0x300400, 0x801000, 0xD04010, 0xFF9020, 0xFFD060, 0xFFFFE0, 0xFFFFFF, 0xFFFFFF});
    return writeEffectsFile(file);
}

}  // namespace veldrin::tools
