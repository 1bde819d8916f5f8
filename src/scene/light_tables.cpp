// Building the light ramp and the light patterns (single precision, every conversion a ceiling).
#include "scene/light_tables.h"

#include <algorithm>
#include <cmath>

#include "shell/float_functions.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

constexpr float kSpotPatternPeak = 57.6f;
constexpr float kAnimatedPhaseStep = 0.3927f;  // pi / 8 per frame: the 8 frames span half a turn
constexpr float kAnimatedScale = 9.2f;
constexpr std::int32_t kAnimatedMax = 63;
constexpr std::int32_t kRampThreshold = 12;  // normal z below 12/128 of full gets no light

}  // namespace

// Fills 64 rows of 256 bytes, row l holding light value l. The signed s is stored at column s &
// 0xFF, so s = -1 lands in column 255, the same column lightRampIndex picks from bits 8 to 15 of a
// normal z.
void buildSpotLightRamp(std::uint8_t* ramp) {
    for (std::int32_t l = 0; l < 64; ++l) {
        for (std::int32_t s = -128; s < 128; ++s) {
            // For l = 40, s = 20 gives (8 * 40) >> 5 = 10. From s = 44 on, s - 12 reaches 32 and
            // the product is at least l, so the min holds the entry at l.
            const std::int32_t value = s < kRampThreshold ? 0 : std::min(((s - kRampThreshold) * l) >> 5, l);
            ramp[l * 256 + (s & 0xFF)] = static_cast<std::uint8_t>(value);
        }
    }
}

// The sine of a row is taken once per row and reused for all 256 columns. Row 0 and column 0 come
// out all 0 because sin 0 = 0. The pattern must hold kLightPatternBytes bytes.
void buildSpotPattern(float k, std::uint8_t* pattern) {
    for (std::int32_t a = 0; a < 256; ++a) {
        const float rowFactor = sinF(static_cast<float>(a) * k) * kSpotPatternPeak;
        for (std::int32_t b = 0; b < 256; ++b) {
            const float value = std::fabs(rowFactor * sinF(static_cast<float>(b) * k));
            pattern[a * 256 + b] = static_cast<std::uint8_t>(ceilToInt(value));
        }
    }
}

// frames must hold kAnimatedPatternFrames x kLightPatternBytes bytes. Each frame rebuilds every
// table with its own phase before filling its 256 x 256 bytes.
void buildAnimatedPattern(std::uint8_t* frames) {
    float t0[256];
    float t1[256];
    // t2 and t3 are read at a + b and at b + 255 - a, both of which run from 0 to 510, hence 512
    // entries.
    float t2[512];
    float t3[512];
    float t4[256];
    for (std::int32_t p = 0; p < 8; ++p) {
        const float phase = static_cast<float>(p) * kAnimatedPhaseStep;
        // A single loop fills all five tables; the c < 256 guard keeps writes to the 256-entry
        // tables in range.
        for (std::int32_t c = 0; c < 512; ++c) {
            const auto fc = static_cast<float>(c);
            if (c < 256) {
                t0[c] = sinF(fc * 0.075f + phase) + sinF(fc * 0.125f - phase);
                t1[c] = sinF(fc * 0.05f + phase) + sinF(fc * 0.1f - phase);
                t4[c] = 2.0f * sinF(fc * 0.01227f);
            }
            t2[c] = sinF(fc * 0.05f + phase) + sinF(fc * 0.075f - phase);
            t3[c] = sinF(fc * 0.055f + phase) + sinF(fc * 0.1125f - phase);
        }
        std::uint8_t* frame = frames + p * 65536;
        for (std::int32_t a = 0; a < 256; ++a) {
            for (std::int32_t b = 0; b < 256; ++b) {
                const float s = std::fabs(t0[b] + t1[a] + t2[a + b] + t3[b + 255 - a]);
                // t4[c] = 2 sin(c x 0.01227) stays at or above 0 for c up to 255, since 255 x
                // 0.01227 is about 3.13. So m runs from 0 on row 0 and column 0 up to the clamp at
                // 1.
                const float m = std::min(1.0f, t4[a] * t4[b]);
                frame[a * 256 + b] =
                    static_cast<std::uint8_t>(std::min(kAnimatedMax, ceilToInt(s * m * kAnimatedScale)));
            }
        }
    }
}

}  // namespace veldrin
