// Paints the calm picture between the parts: a copper-domed observatory on the shore of an
// underground lake, its slit glowing amber, a beam of lamp light rising into the cavern dark.
#include "tools/content/lorvin_picture.h"

#include <cmath>

#include "tools/content/procedural.h"
#include "tools/maths/exact.h"

namespace veldrin::tools {
namespace {

constexpr std::uint32_t kSeed = 0x10471u;
constexpr double kShoreY = 338;  // where the lake's mirror line lies
constexpr double kDomeX = 405;
constexpr double kDomeBaseY = 262;
constexpr double kDomeRadius = 104;
constexpr double kDomeHeight = 92;

const Colour kCavernTop = hexColour(0x06090D);
const Colour kCavernLow = hexColour(0x1C2D33);
const Colour kStone = hexColour(0x3C4E54);
const Colour kCopper = hexColour(0xB06A34);
const Colour kPatina = hexColour(0x3F8C7C);
const Colour kAmber = hexColour(0xFFB85A);
const Colour kWhite = hexColour(0xFFFFFF);

// The lower edge of the cavern ceiling at column x: a jagged line of stalactites.
double ceilingAt(double x) {
    const double broad = 40 + 38 * fractalNoise(x / 90.0, 0.5, 3, kSeed + 1);
    const double spike = fractalNoise(x / 7.0, 3.5, 2, kSeed + 2);
    return broad + maths::exactPow(spike, 4.0) * 120.0;
}

// The far shore's rock line, behind the observatory.
double farShoreAt(double x) {
    return kShoreY - 18 - 34 * fractalNoise(x / 120.0, 7.0, 4, kSeed + 3);
}

// The beam of light from the dome's slit, rising towards the upper left; 0 outside, up to 1 in its core.
double beamAt(double x, double y) {
    const double originX = kDomeX - 8;
    const double originY = kDomeBaseY - kDomeHeight + 10;
    const double dx = x - originX;
    const double dy = originY - y;  // upwards
    if (dy <= 0) {
        return 0;
    }
    const double alongX = dx + dy * 0.55;  // the beam leans left as it rises
    const double width = 10 + dy * 0.32;
    const double across = std::fabs(alongX) / width;
    if (across >= 1) {
        return 0;
    }
    const double fade = maths::exactExp(-dy / 210.0);
    const double dust = 0.75 + 0.25 * fractalNoise(x / 23.0, y / 23.0, 3, kSeed + 4);
    return (1 - across * across) * fade * dust;
}

// The cavern, far shore and observatory: everything above the lake.
Colour paintAboveWater(double x, double y) {
    const double height = clamp01(y / kShoreY);
    const double rock = fractalNoise(x / 60.0, y / 60.0, 5, kSeed + 5);
    Colour colour = mix(kCavernTop, kCavernLow, height * height) * (0.75 + 0.5 * rock);

    if (y < ceilingAt(x)) {
        const double edge = clamp01((ceilingAt(x) - y) / 30.0);
        colour = mix(colour * 0.5, Colour{}, edge);  // the ceiling fades into pure black
    }
    if (y > farShoreAt(x)) {
        const double strata = fractalNoise(x / 30.0, y / 5.0, 4, kSeed + 6);
        colour = kStone * (0.35 + 0.3 * strata);
    }

    // The stone drum the dome sits on, with lit windows.
    const double drumLeft = kDomeX - kDomeRadius * 0.96;
    const double drumRight = kDomeX + kDomeRadius * 0.96;
    if (x >= drumLeft && x <= drumRight && y >= kDomeBaseY && y <= kShoreY) {
        const double u = (x - drumLeft) / (drumRight - drumLeft);
        const double roundness = std::sqrt(std::max(0.0, 1 - (2 * u - 1) * (2 * u - 1)));
        const bool joint =
            std::fmod(y - kDomeBaseY, 13.0) < 1.2 ||
            std::fmod(x + (std::fmod(std::floor((y - kDomeBaseY) / 13.0), 2.0) * 11) - drumLeft, 22.0) < 1.2;
        const double grain = fractalNoise(x / 9.0, y / 9.0, 3, kSeed + 7);
        colour =
            kStone * ((0.35 + 0.65 * roundness * (1 - u * 0.6)) * (0.8 + 0.4 * grain) * (joint ? 0.55 : 1.0));
        for (double windowX : {kDomeX - 60, kDomeX - 20, kDomeX + 20, kDomeX + 60}) {
            if (std::fabs(x - windowX) < 5 && y > kDomeBaseY + 22 && y < kDomeBaseY + 48) {
                const double glow = 1 - std::fabs(x - windowX) / 5;
                colour = mix(kAmber * 0.8, kWhite, glow * glow * 0.6);
            }
        }
    }

    // The dome: copper going green, lit from the lamp-lit cavern on the left, ribbed, with a slit.
    const double nx = (x - kDomeX) / kDomeRadius;
    const double ny = (kDomeBaseY - y) / kDomeHeight;
    if (ny >= 0 && nx * nx + ny * ny <= 1) {
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        const double light = clamp01(-0.55 * nx + 0.45 * ny + 0.7 * nz);
        const double patina = clamp01(fractalNoise(x / 14.0, y / 40.0, 4, kSeed + 8) * 1.6 - 0.35 + ny * 0.3);
        Colour metal = mix(kCopper, kPatina, patina) * (0.18 + 0.95 * light);
        const double longitude = maths::exactAtan2(nx, nz);
        const double rib = std::fabs(maths::exactSin(longitude * 6.0));
        if (rib < 0.06) {
            metal = metal * 0.55;
        }
        metal = metal + kWhite * (maths::exactPow(light, 18.0) * 0.5);  // a soft specular sheen
        colour = metal;
        if (std::fabs(x - (kDomeX - 8)) < 9 && ny > 0.05) {
            const double core = 1 - std::fabs(x - (kDomeX - 8)) / 9;
            colour = mix(kAmber, kWhite, core * core * core) * (0.85 + 0.35 * core);
        }
    }

    // Lamps along the far shore, and the warm halo of the slit.
    for (const double lampX : {58.0, 131.0, 214.0, 566.0, 611.0}) {
        const double lampY = farShoreAt(lampX) - 3;
        const double d2 = ((x - lampX) * (x - lampX) + (y - lampY) * (y - lampY) * 2.5) / 16.0;
        colour =
            colour + kAmber * (0.9 * maths::exactExp(-d2)) + kAmber * (0.08 * maths::exactExp(-d2 / 40.0));
    }
    const double slitDx = x - (kDomeX - 8);
    const double slitDy = y - (kDomeBaseY - kDomeHeight + 20);
    colour = colour + kAmber * (0.22 * maths::exactExp(-std::sqrt(slitDx * slitDx + slitDy * slitDy) / 55.0));

    // The beam and the dust that drifts in it; the ceiling swallows it.
    if (y < ceilingAt(x)) {
        return colour + kAmber * (beamAt(x, y) * 0.15);
    }
    const double beam = beamAt(x, y);
    colour = colour + kAmber * (beam * 0.55);
    if (beam > 0.05 &&
        hash2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), kSeed + 9) % 997 == 0) {
        colour = mix(colour, kWhite, 0.9);
    }
    return colour;
}

}  // namespace

std::vector<std::uint32_t> paintLorvinPicture() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kLorvinWidth) * kLorvinHeight);
    for (int py = 0; py < kLorvinHeight; ++py) {
        for (int px = 0; px < kLorvinWidth; ++px) {
            const double x = px + 0.5;
            const double y = py + 0.5;
            Colour colour;
            if (y < kShoreY) {
                colour = paintAboveWater(x, y);
            } else {
                // The lake mirrors the scene, rippled more towards the viewer, and darkened.
                const double depth = (y - kShoreY) / (kLorvinHeight - kShoreY);
                const double ripple =
                    (fractalNoise(x / 140.0, y / 2.5, 3, kSeed + 10) - 0.5) * (2 + 16 * depth);
                const double mirroredY = std::max(0.0, 2 * kShoreY - y - 2);
                colour = paintAboveWater(x + ripple, mirroredY) * (0.55 - 0.25 * depth);
                colour = colour + hexColour(0x0B1A20) * (0.6 + 0.4 * depth);
                // The shore line catches the light.
                if (y - kShoreY < 1.5) {
                    colour = colour + kAmber * 0.08;
                }
            }
            // A vignette draws the eye to the dome.
            const double vx = (x - 380) / 420;
            const double vy = (y - 250) / 330;
            colour = colour * clamp01(1.15 - 0.55 * (vx * vx + vy * vy));
            const auto channel = [](double v) {
                return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255));
            };
            pixels[static_cast<std::size_t>(py) * kLorvinWidth + px] =
                channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> makeLorvinMember() {
    const std::vector<std::uint32_t> painting = paintLorvinPicture();
    std::vector<std::uint8_t> member;
    member.reserve(painting.size() * 2);
    for (int y = 0; y < kLorvinHeight; ++y) {
        for (int x = 0; x < kLorvinWidth; ++x) {
            const std::uint32_t pixel = painting[static_cast<std::size_t>(y) * kLorvinWidth + x];
            const double threshold = bayer4(x, y);
            // [RRRRRGGG][GGGBBBBB]
            const int r = quantise(((pixel >> 16) & 0xFF) / 255.0, 32, threshold);
            const int g = quantise(((pixel >> 8) & 0xFF) / 255.0, 64, threshold);
            const int b = quantise((pixel & 0xFF) / 255.0, 32, threshold);
            const auto value = static_cast<std::uint16_t>(r << 11 | g << 5 | b);
            member.push_back(static_cast<std::uint8_t>(value));
            member.push_back(static_cast<std::uint8_t>(value >> 8));
        }
    }
    return member;
}

}  // namespace veldrin::tools
