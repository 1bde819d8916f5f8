// Painting the main part's pictures and masks, and laying out the sigil's points.
#include "tools/content/twodfx_member.h"

#include <algorithm>
#include <iterator>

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
constexpr double kSigilRadius = 0.18;  // particle units; the burst draws them 3.5 times larger
// Particle palette bands: a spark leaves the emitter at index kHottestSpark; the settled sigil uses the
// indices below kSettledSparks.
constexpr int kHottestSpark = 224;
constexpr int kSettledSparks = 96;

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

// The opening picture: the observatory's dome at dusk under the stars, its slit open and lit from
// within, and a copper ring glowing around the frame's centre, where the wipe will open.
IndexedPicture openingPicture() {
    constexpr double kDomeCentreX = 160;
    constexpr double kDomeCentreY = 318;
    constexpr double kDomeRadius = 236;  // the dome's top is at row 82
    constexpr double kRingRadius = 56;   // around the frame's centre, where the wipe opens
    return paint(kPictureWidth, kPictureHeight, [&](int x, int y) {
        const double u = x / double(kPictureWidth);
        const double v = y / double(kPictureHeight);
        // The sky: dusk light low on the horizon, a faint band of the galaxy across it, and stars.
        const double band = v - 0.18 - 0.35 * u;
        double value = 0.08 + 0.16 * v * v + 0.05 * fractalNoise(u * 5, v * 5, 4, 11) +
                       0.09 * maths::exactExp(-band * band / 0.006) * fractalNoise(u * 18, v * 18, 3, 14);
        const double star = hashUnit(x, y, 5);
        if (star > 0.9955) {
            value = 0.45 + 0.35 * hashUnit(x, y, 6);
        }
        // The dome, a hemisphere lit from the front and above: stone panels between copper ribs.
        const double nx = (x - kDomeCentreX) / kDomeRadius;
        const double ny = (y - kDomeCentreY) / kDomeRadius;
        const double rim = 1 - (nx * nx + ny * ny);
        if (rim > 0) {
            const double nz = std::sqrt(rim);
            const double light = clamp01(0.25 * nx - 0.45 * ny + 0.85 * nz);
            const double longitude = maths::exactAtan2(nx, nz);
            const double latitude = maths::exactAtan2(-ny, std::sqrt(nx * nx + nz * nz));
            value = 0.06 + 0.22 * light + 0.1 * fractalNoise(u * 30, v * 22, 4, 12);
            if (std::fabs(exactSin(longitude * 9)) < 0.03 + 0.03 * (1 - nz)) {
                value = 0.16 + 0.34 * light;  // oxidised copper ribs, catching the light
            } else if (std::fabs(exactSin(latitude * 14)) < 0.04) {
                value *= 0.7;  // the joints between courses of stone
            }
            if (rim < 0.02) {
                value = std::max(value, 0.42 + 0.1 * light);  // the dusk sky catching its edge
            }
            // The slit: an opening from the dome's crown down its front, warm lamplight rising inside.
            const double slit = std::fabs(longitude) - (0.075 + 0.05 * (1 - latitude));
            if (slit < 0 && latitude > 0.45) {
                const double glow = smoothStep(0.45, 1.2, 1.6 - latitude);
                value = 0.14 + 0.74 * glow + 0.06 * fractalNoise(u * 50, v * 50, 2, 13);
                if (slit > -0.012) {
                    value = 0.78;  // the slit's brass edges
                }
                // The telescope's tube, dark against the glow, raised towards the sky.
                const double along = (kDomeCentreY - 120 - y) / 80.0;
                const double across = std::fabs(x - kDomeCentreX + 6 - 12 * along);
                if (along > 0 && along < 1 && across < 7 - 2 * along) {
                    value = across > 5 - 2 * along ? 0.55 : 0.1 + 0.05 * along;
                }
            }
        }
        // The copper ring, with a soft halo.
        const double dx = x - kPictureWidth / 2.0;
        const double dy = y - kPictureHeight / 2.0;
        const double ring = std::fabs(std::sqrt(dx * dx + dy * dy) - kRingRadius);
        value = std::max(value, 0.95 - ring * 0.11);
        value += 0.12 * maths::exactExp(-ring * ring / 120.0);
        return value;
    });
}

// The lens's two portholes, in picture pixels: a large one in the middle and a small one above right.
struct Porthole {
    double x, y, radius;
    double edgeDistance(int px, int py) const {
        return std::sqrt((px - x) * (px - x) + (py - y) * (py - y)) - radius;
    }
};
constexpr Porthole kPortholes[] = {{160, 120, 84.85}, {262, 48, 20.78}};

// Picture 2: an engraved star chart on a brass plate, behind the lens. The plate is shown at half
// brightness, so it is painted bright. Inside the portholes the picture is the eyepiece's dark glass with
// its reticle, mixed half and half with the hall; brass rims and bolts frame them.
IndexedPicture starChart() {
    return paint(kPictureWidth, kPictureHeight, [](int x, int y) {
        const double u = x / double(kPictureWidth) - 0.5;
        const double v = y / double(kPictureHeight) - 0.5;
        const double r = std::sqrt(u * u * 1.78 + v * v);
        double value = 0.5 + 0.2 * fractalNoise(x / 40.0, y / 40.0, 4, 21);
        const double angle = maths::exactAtan2(v, u * 1.333);
        // Concentric graduations and the hour lines of the plate.
        if (std::fabs(std::fmod(r, 0.06) - 0.03) < 0.002 ||
            std::fabs(exactSin(angle * 12)) < 0.01 * (1 / (r + 0.05))) {
            value += 0.25;
        }
        if (hashUnit(x / 2, y / 2, 22) > 0.992) {
            value = 0.98;  // engraved stars
        }
        value *= 1.0 - 0.45 * smoothStep(0.45, 0.75, r);
        for (const Porthole& porthole : kPortholes) {
            const double edge = porthole.edgeDistance(x, y);
            if (edge < 0) {
                // Dark glass with a cross hair and two rings of the reticle.
                const double cx = x - porthole.x;
                const double cy = y - porthole.y;
                const double ringDistance = std::min(std::fabs(-edge - porthole.radius * 0.5),
                                                     std::fabs(-edge - porthole.radius * 0.15));
                const bool reticle = std::fabs(cx) < 0.6 || std::fabs(cy) < 0.6 || ringDistance < 0.6;
                value = reticle ? 0.62 : 0.22 + 0.06 * fractalNoise(x / 12.0, y / 12.0, 2, 23);
            } else if (edge < 5) {
                value = 0.72 + 0.25 * exactSin(edge / 5 * maths::kPi);  // the rim, rounded
            } else if (edge < 12 && porthole.radius > 50) {
                const double bolt = maths::exactAtan2(y - porthole.y, x - porthole.x) / maths::kTwoPi * 16;
                const double nearest =
                    std::fabs(bolt - std::round(bolt)) * maths::kTwoPi / 16 * (porthole.radius + 8.5);
                const double fromBolt = std::sqrt(nearest * nearest + (edge - 8.5) * (edge - 8.5));
                if (fromBolt < 2.2) {
                    value = 0.95 - 0.2 * fromBolt;
                }
            }
        }
        return value;
    });
}

// Non-zero inside the two portholes of the lens.
IndexedPicture portholeMask() {
    IndexedPicture mask{kPictureWidth, kPictureHeight, {}};
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const bool inside = std::any_of(std::begin(kPortholes), std::end(kPortholes),
                                            [&](const Porthole& p) { return p.edgeDistance(x, y) < 0; });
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
    for (double ring : {1.0, 0.985, 0.97}) {  // the outer ring drawn thick
        addArc(points, 0, 0, r * ring, 0, kTwoPi, 500);
    }
    addArc(points, 0, 0, r * 0.88, 0, kTwoPi, 600);
    for (int tick = 0; tick < 24; ++tick) {  // graduations between the two circles
        const double a = kTwoPi * tick / 24;
        addLine(points, 0.9 * r * exactCos(a), 0.9 * r * exactSin(a), 1.12 * r * exactCos(a),
                1.12 * r * exactSin(a), 8);
    }
    // The V, each stroke three lines a pixel or two apart for weight; y grows downward.
    for (double offset : {-0.012 * r, 0.0, 0.012 * r}) {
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
    // A spark's palette index counts down with its life: from 224 when it first leaves the emitter to about
    // 30 when the burst stops moving. So the sparks fly out white-hot, cool through orange and copper while
    // they swirl, and glow amber-gold once they sit in the sigil (from index 96 down), neighbours shimmering.
    Palette sparks{};
    for (int i = 0; i < 256; ++i) {
        Colour colour;
        if (i < kSettledSparks) {
            const double shimmer = 0.5 + 0.5 * exactSin(i * kTwoPi / 12);
            colour = mix(hexColour(0xFFA838), hexColour(0xFFE8A0), shimmer);
        } else {
            const double heat = std::min(1.0, (i - kSettledSparks) / double(kHottestSpark - kSettledSparks));
            colour = mix(hexColour(0xE05818), hexColour(0xFFFFF4), heat * heat);
        }
        sparks[3 * i] = static_cast<std::uint8_t>(quantise(colour.r, 256, 0.5));
        sparks[3 * i + 1] = static_cast<std::uint8_t>(quantise(colour.g, 256, 0.5));
        sparks[3 * i + 2] = static_cast<std::uint8_t>(quantise(colour.b, 256, 0.5));
    }
    file.particlePalette = sparks;
    file.palette2 = rampPalette({0x0A0806, 0x2A1C0E, 0x6A4A20, 0xB08840, 0xF0D090});
    file.picture2 = starChart();
    file.overlayMask = portholeMask();
    file.dissolveMask = dissolveMask();
    // Heat 0..223, from the tips of the tongues to the coals: smouldering red, ember, orange, yellow, white;
    // entries past the hottest are white.
    file.flamePalette = rampPalette(
        {0x1A0300, 0x4A0A00, 0x9A2004, 0xE05010, 0xFF9424, 0xFFD064, 0xFFF6D0, 0xFFFFFF, 0xFFFFFF});
    return writeEffectsFile(file);
}

}  // namespace veldrin::tools
