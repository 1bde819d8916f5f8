// The light, flare and beam tables, every entry against its defining formula.
#include "scene/light_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "scene/flare_tables.h"
#include "shell/float_functions.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

// Each of the 64 light levels has a 256-byte row indexed by the signed low byte of s.
TEST(LightTables, RampScalesTheLightByHowSquarelyTheNormalMeetsIt) {
    std::vector<std::uint8_t> ramp(kLightRampBytes);
    buildSpotLightRamp(ramp.data());
    for (int l = 0; l < 64; ++l) {
        for (int s = -128; s < 128; ++s) {
            // Below 12 the entry is 0, then it rises by l/32 for each step and is capped at l. For
            // example, l = 32 and s = 20 give (8 * 32) >> 5 = 8, while s = -3 lands in column 253
            // and gives 0.
            const int expected = s < 12 ? 0 : std::min(((s - 12) * l) >> 5, l);
            ASSERT_EQ(ramp[l * 256 + (s & 0xFF)], expected) << l << " " << s;
            // The fills find the column from a normal z's bits 8 to 15.
            ASSERT_EQ(lightRampIndex(static_cast<std::uint8_t>(l), static_cast<std::uint32_t>(s * 256 + 17)),
                      static_cast<std::uint32_t>(l * 256 + (s & 0xFF)));
        }
    }
}

TEST(LightTables, SpotPatternsAreProductsOfTwoSines) {
    for (const float k : {kSpotPatternStepA, kSpotPatternStepB}) {
        std::vector<std::uint8_t> pattern(kLightPatternBytes);
        buildSpotPattern(k, pattern.data());
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const float value =
                    std::fabs(sinF(static_cast<float>(a) * k) * 57.6f * sinF(static_cast<float>(b) * k));
                // Entries are rounded up, so the largest is ceil(57.6) = 58.
                ASSERT_EQ(pattern[a * 256 + b], ceilToInt(value)) << k << " " << a << " " << b;
            }
        }
    }
}

TEST(LightTables, AnimatedPatternFramesFollowTheirWaves) {
    std::vector<std::uint8_t> frames(kLightPatternBytes * kAnimatedPatternFrames);
    buildAnimatedPattern(frames.data());
    for (int p = 0; p < 8; ++p) {
        // Eight frames, each stepping the phase by a further 0.3927.
        const float phase = static_cast<float>(p) * 0.3927f;
        auto wave = [&](float c, float k0, float k1) { return sinF(c * k0 + phase) + sinF(c * k1 - phase); };
        for (int a = 0; a < 256; ++a) {
            const float fa = static_cast<float>(a);
            for (int b = 0; b < 256; ++b) {
                const float fb = static_cast<float>(b);
                const float s = std::fabs(wave(fb, 0.075f, 0.125f) + wave(fa, 0.05f, 0.1f) +
                                          wave(static_cast<float>(a + b), 0.05f, 0.075f) +
                                          wave(static_cast<float>(b + 255 - a), 0.055f, 0.1125f));
                // sinF(0) is 0, so row 0 and column 0 of every frame come out 0, and the mask is
                // capped at 1.
                const float m = std::min(1.0f, 2.0f * sinF(fa * 0.01227f) * (2.0f * sinF(fb * 0.01227f)));
                // Frames are 65536 bytes apart, and every value is capped at 63.
                ASSERT_EQ(frames[p * 65536 + a * 256 + b], std::min(63, ceilToInt(s * m * 9.2f)))
                    << p << " " << a << " " << b;
            }
        }
    }
}

TEST(LightTables, TheLightMapIsReadAroundItsMiddle) {
    // 8.8 light coordinates: u = 0 is the middle column, -1 texel the one before it.
    EXPECT_EQ(lightMapIndex(0, 0), 128u * 256 + 128);
    // The tested points fit row 128 + v/256 and column 128 + u/256, both rounded down. So -256 is
    // column 127, and -32768 is 128 texels back, which gives index 0.
    EXPECT_EQ(lightMapIndex(static_cast<std::uint32_t>(-256), 0), 128u * 256 + 127);
    EXPECT_EQ(lightMapIndex(static_cast<std::uint32_t>(-32768), static_cast<std::uint32_t>(-32768)), 0u);
    // 32767 is just under 128 texels, so both row and column reach 255.
    EXPECT_EQ(lightMapIndex(32767, 32767), 255u * 256 + 255);
}

TEST(LightTables, TailStepsAre32OverNWithSixDecimals) {
    for (int n = 1; n <= 48; ++n) {
        char text[32];
        // Printing with six decimals and reading the text back gives the float the table must hold
        // exactly; for n = 3 that is "10.666667". Entry 0 is not checked.
        std::snprintf(text, sizeof text, "%.6f", 32.0 / n);
        EXPECT_EQ(kLightTailSteps[n], std::strtof(text, nullptr)) << n;
    }
    EXPECT_EQ(kLightTailSteps[3], 10.666667f);
    EXPECT_EQ(kLightTailSteps[35], 0.914286f);
}

TEST(FlareTables, BeamAndFlareTablesFollowTheirFormulas) {
    std::vector<std::uint8_t> profile(512);
    buildBeamProfile(profile.data());
    for (int j = 1; j <= 32; ++j) {
        for (int i = 0; i < 16; ++i) {
            const float s = (sinF(static_cast<float>(i) * 0.20944f) + 0.08f) * 0.6f;
            // Row j - 1 holds the 16-column shape scaled by j and rounded up.
            ASSERT_EQ(profile[(j - 1) * 16 + i], ceilToInt(static_cast<float>(j) * s)) << j << " " << i;
        }
    }
    std::vector<std::uint8_t> flicker(2048);
    buildBeamFlicker(flicker.data());
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            const float fa = static_cast<float>(a) * 0.0981748f;
            const float fb = static_cast<float>(b);
            const float wave = std::fabs(sinF(fb * 0.6f + fa) + sinF(fb * 1.0f - fa));
            // Both indices are read reversed, and only the first 1024 of the 2048 bytes are
            // checked.
            const int value = flicker[(31 - a) * 32 + (31 - b)];
            ASSERT_EQ(value, ceilToInt((wave + 1.0f) * 10.3f)) << a << " " << b;
            // The wave lies between 0 and 2, so the value runs from ceil(1 * 10.3) = 11 to ceil(3
            // * 10.3) = ceil(30.9) = 31.
            ASSERT_GE(value, 11);
            ASSERT_LE(value, 31);
        }
    }
    std::vector<std::uint8_t> scale(576);
    buildFlareScale(scale.data());
    for (int d = 0; d < 9; ++d) {
        for (int c = 0; c < 64; ++c) {
            // Row d scales c by d/8, rounded down, so d = 8 returns c and d = 4 with c = 10 gives
            // 5.
            ASSERT_EQ(scale[d * 64 + c], (d * c) >> 3);
        }
    }
}

TEST(FlareTables, SpritesHoldARingAndAGlowWithRays) {
    // The sheet is 256 wide and 128 rows high: the ring is centred at column 64 and the glow at
    // column 192, both on row 64.
    std::vector<std::uint8_t> sprites(128 * 256);
    buildFlareSprites(sprites.data());
    for (int y = -64; y < 64; ++y) {
        for (int x = -64; x < 64; ++x) {
            const float r = std::sqrt(static_cast<float>(x * x + y * y));
            // The ring peaks at 2 * 10 = 20 on radius 53 and is 0 more than 10 pixels away from
            // it.
            const float ring = 10.0f - std::fabs(r - 53.0f);
            ASSERT_EQ(sprites[(64 + y) * 256 + 64 + x], ring >= 0 ? ceilToInt(2.0f * ring) : 0)
                << x << " " << y;
            const float glow = 50.0f - r;
            // The glow is capped at 20 and ends at radius 50.
            const int glowValue = glow >= 0 ? std::min(ceilToInt(glow), 20) : 0;
            // The rays only ever add to the glow.
            ASSERT_GE(sprites[(64 + y) * 256 + 192 + x], glowValue) << x << " " << y;
        }
    }
    // The tested reads fit sheet[row * 256 + column], and row 128, one past the sheet, returns 0.
    EXPECT_EQ(flareSpriteTexel(sprites.data(), 64, 192), sprites[64 * 256 + 192]);
    EXPECT_EQ(flareSpriteTexel(sprites.data(), 128, 192), 0);  // rows past the sheet read as 0
}

}  // namespace
}  // namespace veldrin
