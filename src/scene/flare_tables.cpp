// Building the flare and beam tables (single precision, every conversion a ceiling).
#include "scene/flare_tables.h"

#include <algorithm>
#include <cmath>

#include "shell/float_functions.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

constexpr int kSpriteHalf = 64;
constexpr int kGlowColumn = 128;  // first column of the glow half
constexpr float kRingRadius = 53.0f;
constexpr float kRingHalfWidth = 10.0f;
constexpr float kGlowRadius = 50.0f;
constexpr std::int32_t kGlowCap = 20;

// Ray angles in radians, stamped from the last to the first.
constexpr float kRayAngles[] = {0.3f, 0.8f, 1.3f, 1.8f, 2.1f, 2.5f, 2.7f, 3.1f,
                                3.5f, 4.2f, 4.7f, 5.0f, 5.4f, 5.9f, 6.1f, 6.3f};
constexpr int kRaySteps = 32;
constexpr float kRayStepLength = 512.0f;  // 8.8: two pixels per step
// Added around each ray position, rows y - 2 .. y + 1, columns x - 2 .. x + 1.
constexpr std::uint8_t kRayStamp[4][4] = {{1, 2, 2, 1}, {3, 5, 5, 2}, {3, 6, 6, 2}, {1, 2, 2, 1}};

// Integer part of an 8.8 position read as a signed byte.
int signedWhole(std::int32_t position) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(position >> 8));
}

}  // namespace

void buildBeamProfile(std::uint8_t* profile) {
    for (int i = 0; i < 16; ++i) {
        const float s = (sinF(static_cast<float>(i) * 0.20944f) + 0.08f) * 0.6f;
        for (int j = 1; j <= 32; ++j) {
            profile[(j - 1) * 16 + i] = static_cast<std::uint8_t>(ceilToInt(static_cast<float>(j) * s));
        }
    }
}

void buildBeamFlicker(std::uint8_t* flicker) {
    for (int a = 0; a < 32; ++a) {
        const float along = static_cast<float>(a) * 0.0981748f;
        for (int b = 0; b < 32; ++b) {
            const auto fb = static_cast<float>(b);
            const float wave = std::fabs(sinF(fb * 0.6f + along) + sinF(fb * 1.0f - along));
            flicker[(31 - a) * 32 + (31 - b)] = static_cast<std::uint8_t>(ceilToInt((wave + 1.0f) * 10.3f));
        }
    }
}

void buildFlareSprites(std::uint8_t* sprites) {
    for (int y = -kSpriteHalf; y < kSpriteHalf; ++y) {
        for (int x = -kSpriteHalf; x < kSpriteHalf; ++x) {
            const float r = std::sqrt(static_cast<float>(x * x + y * y));
            const float ring = kRingHalfWidth - std::fabs(r - kRingRadius);
            const float glow = kGlowRadius - r;
            std::uint8_t* row = sprites + (kSpriteHalf + y) * 256;
            row[kSpriteHalf + x] = static_cast<std::uint8_t>(ring >= 0.0f ? ceilToInt(2.0f * ring) : 0);
            row[kGlowColumn + kSpriteHalf + x] =
                static_cast<std::uint8_t>(glow >= 0.0f ? std::min(ceilToInt(glow), kGlowCap) : 0);
        }
    }
    // A ray's position moves before each stamp, so the centre itself is never stamped: that is
    // what keeps the glow's largest value at 53, clear of the flare scale's 64 columns.
    for (int ray = 15; ray >= 0; --ray) {
        const std::int32_t stepX = ceilToInt(cosF(kRayAngles[ray]) * kRayStepLength);
        const std::int32_t stepY = ceilToInt(sinF(kRayAngles[ray]) * kRayStepLength);
        std::int32_t positionX = kSpriteHalf << 8;
        std::int32_t positionY = kSpriteHalf << 8;
        for (int step = 0; step < kRaySteps; ++step) {
            positionX += stepX;
            positionY += stepY;
            const int x = signedWhole(positionX);
            const int y = signedWhole(positionY);
            if (x < 2 || x >= 127 || y < 2 || y >= 127) {
                break;
            }
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    sprites[(y - 2 + r) * 256 + kGlowColumn + x - 2 + c] += kRayStamp[r][c];
                }
            }
        }
    }
}

void buildFlareScale(std::uint8_t* scale) {
    for (int d = 0; d < 9; ++d) {
        for (int c = 0; c < 64; ++c) {
            scale[d * 64 + c] = static_cast<std::uint8_t>((d * c) >> 3);
        }
    }
}

}  // namespace veldrin
