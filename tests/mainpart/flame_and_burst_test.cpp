// The flame texture against a slow reference of its formula, and the burst's schedule: steps due by the
// burst time, the fraction between steps, the pull ramp, and the stillness after the last moving step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fillers/fill_records.h"
#include "fillers/page_layout.h"
#include "fillers/particle_kernels.h"
#include "mainpart/burst_frame.h"
#include "mainpart/flame_texture.h"
#include "mainpart/particle_burst.h"

namespace veldrin::mainpart {
namespace {

using tracks::Vec3;

// The heat field and the flame are 128 texels square, so the flame covers only the top-left block
// of the page.
constexpr std::int32_t kSide = 128;
// Page texels start at this value, so any write outside the flame's block shows up.
constexpr std::uint32_t kUntouched = 0x00ABCDEF;

// A flame with a random heat field (0..191) and a palette whose every entry is distinct.
struct FlameFixture : ::testing::Test {
    FlameFixture() {
        std::mt19937 random(1234);
        for (std::uint8_t& heat : heatField) {
            // The heat is at most 191 and the shift at most 32, so every index stays below 223,
            // inside the 256-entry palette.
            heat = static_cast<std::uint8_t>(random() % 192);
        }
        for (std::uint32_t i = 0; i < 256; ++i) {
            // Multiplying by a fixed nonzero constant keeps all 256 entries distinct, so a wrong
            // palette index shows up as a wrong texel.
            palette[i] = i * 0x010203u;
        }
        flame.width = kSide;
        flame.height = kSide;
        flame.heatField = heatField.data();
        flame.rowShift = rowShift.data();
    }

    // The shift of row i straight from its definition, in long double.
    static std::int32_t referenceShift(std::int32_t row, std::int32_t t) {
        // The phase is rounded to float first; the rest is worked in long double.
        const float phase = static_cast<float>(t * 0.001);
        const long double wave = std::sin(static_cast<long double>(6.28318f) *
                                          (4.0L * row / 128.0L + 2.0L * static_cast<long double>(phase)));
        // A wave in -1..1 gives 0..32, and the cast truncates. Row 8 at t = 0 has sin(6.28318 x
        // 0.25), just under 1, which gives 31.99... and so 31. Row 24 lands just above -1 and
        // gives 0.
        const long double shift = std::min(32.0L, 16.0L * (1.0L + wave));
        return static_cast<std::int32_t>(shift);
    }

    std::vector<std::uint8_t> heatField = std::vector<std::uint8_t>(kSide * kSide);
    std::vector<std::uint8_t> rowShift = std::vector<std::uint8_t>(kSide);
    std::vector<std::uint32_t> page = std::vector<std::uint32_t>(kTexturePageTexels, kUntouched);
    std::uint32_t palette[256] = {};
    FlameTexture flame;
};

TEST_F(FlameFixture, AtTimeZeroRowEightPeaksJustBelowTheTop) {
    flameFrame(flame, palette, page.data(), 0);
    EXPECT_EQ(flame.rowShift[0], 16);
    EXPECT_EQ(flame.rowShift[8], 31) << "6.28318 is a little short of two pi";
    EXPECT_EQ(flame.rowShift[24], 0);
    // Texel (8, 5) takes the palette entry at its heat plus row 8's shift of 31.
    EXPECT_EQ(page[pageOffset(8, 5)], palette[heatField[8 * kSide + 5] + 31]);
}

TEST_F(FlameFixture, EveryTexelOfTheQuarterMatchesTheFormulaAndNothingElseIsWritten) {
    for (std::int32_t t : {0, 9108, 12345, 15001, 19799}) {
        flameFrame(flame, palette, page.data(), t);
        for (std::int32_t i = 0; i < kSide; ++i) {
            const std::int32_t shift = referenceShift(i, t);
            ASSERT_EQ(flame.rowShift[i], shift) << "t " << t << " row " << i;
            for (std::int32_t j = 0; j < kSide; ++j) {
                ASSERT_EQ(page[pageOffset(i, j)], palette[heatField[i * kSide + j] + shift])
                    << "t " << t << " texel " << i << ", " << j;
            }
        }
    }
    // Everything outside the 128-square block must still hold kUntouched after all five frames.
    for (std::int32_t y = 0; y < kTexturePageSide; ++y) {
        for (std::int32_t x = 0; x < kTexturePageSide; ++x) {
            if (y >= kSide || x >= kSide) {
                ASSERT_EQ(page[pageOffset(y, x)], kUntouched) << x << ", " << y;
            }
        }
    }
}

// A burst of a few particles in front of a 64 x 48 view, as the loader leaves it (one step at -1 run).
struct BurstRig {
    BurstRig() {
        for (std::int32_t j = 0; j < kParticleSineSteps; ++j) {
            // The table covers one period of the same 6.28318 constant, worked in double and
            // rounded to float.
            sine[j] = static_cast<float>(std::sin(j * static_cast<double>(6.28318f) / kParticleSineSteps));
        }
        const Vec3 targets[] = {{0.3f, 0.0f, 0.1f}, {-0.4f, 0.2f, -0.2f}, {0.0f, -0.1f, 0.3f}, {0.5f, 0, 0}};
        for (std::size_t i = 0; i < particles.size(); ++i) {
            particles[i].current = Vec3(0.01f * i, 0.02f, 0.003f * i);
            particles[i].spawn = particles[i].current;
            particles[i].target = targets[i];
            // The particles get lives of 3, 8, 13 and 18.
            particles[i].life = static_cast<std::int32_t>(3 + 5 * i);
        }
        for (std::uint32_t i = 0; i < 256; ++i) {
            // The palette descends from white: entry i is 0xFFFFFF minus i in each colour byte.
            palette[i] = 0x00FFFFFFu - i * 0x010101u;
        }
        burst.particles = particles.data();
        burst.count = static_cast<std::int32_t>(particles.size());
        burst.sineTable = sine.data();
        burst.sineSteps = kParticleSineSteps;
        // Runs the loader's preliminary step with the burst's initial step number, then resets the
        // counter so frames start at step 0.
        burstStep(burst, burst.step, RoundingMode::kUpward);
        burst.step = 0;
        burst.view.translation = Vec3(0.0f, 0.0f, -6.0f);
        burst.view.setViewport(64, 48, 0, 0, 64, 48);
    }

    // Arms the burst at a burst time and draws it, as the runner does in a frame.
    void frame(std::int32_t burstTime) {
        // Drawing clears active, so each frame must arm the burst again.
        burst.active = 1;
        burst.burstTime = burstTime;
        drawBurst(burst, palette, image.data(), RoundingMode::kUpward);
    }

    // The same particles, stepped k = 0..last by hand.
    std::vector<Particle> stepped(std::int32_t last) {
        std::vector<Particle> reference = particles;
        // Stepping a copy leaves the rig's swirl, pull and counter untouched; only the reference
        // particles move.
        ParticleBurst copy = burst;
        copy.particles = reference.data();
        // Runs from the burst's next step through last inclusive, so stepped(9) covers steps 0 to
        // 9.
        for (std::int32_t k = copy.step; k <= last; ++k) {
            burstStep(copy, k, RoundingMode::kUpward);
        }
        return reference;
    }

    static void expectSame(const Vec3& actual, const Vec3& expected, std::size_t particle) {
        // Exact equality: the same steps in the same order must give the same bits.
        EXPECT_EQ(actual.x, expected.x) << particle;
        EXPECT_EQ(actual.y, expected.y) << particle;
        EXPECT_EQ(actual.z, expected.z) << particle;
    }

    static void expectSamePositions(const std::vector<Particle>& actual,
                                    const std::vector<Particle>& expected) {
        for (std::size_t i = 0; i < actual.size(); ++i) {
            expectSame(actual[i].previous, expected[i].previous, i);
            expectSame(actual[i].current, expected[i].current, i);
            EXPECT_EQ(actual[i].life, expected[i].life) << i;
        }
    }

    std::vector<float> sine = std::vector<float>(kParticleSineSteps);
    std::vector<Particle> particles = std::vector<Particle>(4);
    std::uint32_t palette[256] = {};
    std::vector<std::uint32_t> image = std::vector<std::uint32_t>(64 * 48, 0);
    ParticleBurst burst;
};

// The rig is kept apart from the fixture so a test can build a second, fresh one.
struct BurstFixture : BurstRig, ::testing::Test {};

TEST_F(BurstFixture, ArmedAtTimeZeroRunsStepZeroAndDrawsItsStart) {
    // At time 0 only step 0 is due, and the fraction is 0, so the drawn position equals the
    // previous one.
    const std::vector<Particle> expected = stepped(0);
    frame(0);
    EXPECT_EQ(burst.active, 0) << "an emitter must arm it again";
    EXPECT_EQ(burst.step, 1);
    expectSamePositions(particles, expected);
    for (const Particle& p : particles) {
        expectSame(p.drawn, p.previous, 0);  // fraction 0
    }
    // Drawn through the burst's view, exactly as the kernel draws the same positions.
    std::vector<std::uint32_t> reference(image.size(), 0);
    drawParticles(burst.view, particles.data(), burst.count, palette, reference.data(),
                  RoundingMode::kUpward);
    EXPECT_EQ(image, reference);
    EXPECT_GT(std::count_if(image.begin(), image.end(), [](std::uint32_t p) { return p != 0; }), 0);
}

TEST_F(BurstFixture, AFirstFrameAt950RunsTenStepsAndDrawsHalfWay) {
    // Step k is due once the burst time reaches 100 x k. Time 950 therefore runs steps 0 to 9, and
    // the 50 left over gives a fraction of 0.5.
    const std::vector<Particle> expected = stepped(9);
    frame(950);
    EXPECT_EQ(burst.step, 10);
    expectSamePositions(particles, expected);
    for (const Particle& p : particles) {
        EXPECT_EQ(p.drawn.x, p.previous.x + (p.current.x - p.previous.x) * 0.5f);
        EXPECT_EQ(p.drawn.z, p.previous.z + (p.current.z - p.previous.z) * 0.5f);
    }
    // Frames later in the same step run nothing more; the fraction follows the remainder.
    frame(999);
    EXPECT_EQ(burst.step, 10);
    expectSamePositions(particles, expected);
    const Particle& p = particles[1];
    // Time 999 leaves 99 past step 9's time of 900.
    EXPECT_EQ(p.drawn.y, p.previous.y + (p.current.y - p.previous.y) * (99.0f * 0.01f));
}

TEST_F(BurstFixture, CatchingUpFrameByFrameEqualsOneLongFrame) {
    // Times 130 and 131 fall within the same step. Time 2000 brings the run through step 20, so
    // the counter reads 21.
    for (std::int32_t t : {0, 40, 130, 131, 560, 2000}) {
        frame(t);
    }
    std::vector<Particle> byFrames = particles;
    const float swirl = burst.swirl;
    // One frame at 2000 must give the same positions, lives and swirl as the run of frames.
    BurstRig fresh;
    fresh.frame(2000);
    expectSamePositions(byFrames, fresh.particles);
    EXPECT_EQ(swirl, fresh.burst.swirl);
    EXPECT_EQ(fresh.burst.step, 21);
}

TEST_F(BurstFixture, BeyondTheLastMovingStepNothingMoves) {
    // 20100 / 100 = 201, so steps 0 to 201 run and the counter stops at 202.
    frame(20100);  // steps 0..201
    EXPECT_EQ(burst.step, 202);
    // The pull reaches 1 at step 142, as the ramp test shows.
    EXPECT_EQ(burst.attraction, 1.0f);
    const std::vector<Particle> settled = particles;
    const float swirl = burst.swirl;
    // Later frames still run steps (25000 runs 202 to 250), but positions and lives stay as they
    // were.
    for (std::int32_t t : {20150, 25000, 60070}) {
        std::fill(image.begin(), image.end(), 0u);
        frame(t);
        expectSamePositions(particles, settled);
        // Pulled all the way in before the last moving step: the cloud sits on its targets.
        for (const Particle& p : particles) {
            // Whatever the fraction, each drawn point lies within 1e-6 of its target on every
            // axis.
            EXPECT_NEAR(p.drawn.x, p.target.x, 1e-6f);
            EXPECT_NEAR(p.drawn.y, p.target.y, 1e-6f);
            EXPECT_NEAR(p.drawn.z, p.target.z, 1e-6f);
        }
        EXPECT_GT(std::count_if(image.begin(), image.end(), [](std::uint32_t p) { return p != 0; }), 2)
            << "still drawn while armed";
    }
    EXPECT_LT(burst.swirl, swirl) << "the swirl slows on every step, moving or not";
}

// The step hands the kernel the wave field in its documented order, from the current swirl and pull.
TEST_F(BurstFixture, AStepPassesTheWaveFieldInOrder) {
    burst.swirl = 2.5f;
    burst.attraction = 0.25f;
    std::vector<Particle> expected = particles;
    const float s = burst.swirl;
    // Eight wave terms scale with the swirl; the last value is the current pull of 0.25.
    const ParticleStepParameters parameters{0.03f,      0.02f,      0.02f,     0.02f,    9.0f * s,
                                            7.0f * s,   7.0f * s,   11.0f * s, 0.1f * s, 0.125f * s,
                                            0.167f * s, 0.142f * s, -0.8f,     -0.8f,    0.25f};
    stepParticles(expected.data(), burst.count, sine.data(), 37, parameters, RoundingMode::kUpward);
    burstStep(burst, 37, RoundingMode::kUpward);
    expectSamePositions(particles, expected);
    // Each step multiplies the swirl by 40 / 41 in double and rounds the result to float, so 2.5
    // becomes about 2.439.
    EXPECT_EQ(burst.swirl, static_cast<float>(2.5f * (40.0 / 41.0)));
    // Step 37 comes before the pull ramp starts.
    EXPECT_EQ(burst.attraction, 0.25f) << "no pull added before step 111";
}

// The pull, summed as a 32-bit float after every step: 0.18 after step 130, 0.9096 after 141, 1 at 142.
TEST(BurstPull, RampSumsStepByStepAndStopsAtOne) {
    struct Band {
        std::int32_t first, last;
        float increment;
    };
    // Five-step bands double the increment from 0.0024 up to 0.1536, halve it back down, and then
    // add 0.0024 per step through 400.
    const Band bands[] = {{111, 115, 0.0024f}, {116, 120, 0.0048f}, {121, 125, 0.0096f}, {126, 130, 0.0192f},
                          {131, 135, 0.0384f}, {136, 140, 0.0768f}, {141, 145, 0.1536f}, {146, 150, 0.0768f},
                          {151, 155, 0.0384f}, {156, 160, 0.0192f}, {161, 165, 0.0096f}, {166, 170, 0.0048f},
                          {171, 400, 0.0024f}};
    ParticleBurst burst;
    float expected = 0.0f;
    // Starts at -1, like the loader's step; no pull is added before step 111.
    for (std::int32_t k = -1; k <= 400; ++k) {
        burstStep(burst, k, RoundingMode::kUpward);
        for (const Band& band : bands) {
            if (band.first <= k && k <= band.last) {
                // The sum is rounded to float after each addition and capped at 1, just as the
                // burst's own pull must be.
                expected = std::min(expected + band.increment, 1.0f);
            }
        }
        ASSERT_EQ(burst.attraction, expected) << "after step " << k;
        if (k == 130) {
            // 5 x (0.0024 + 0.0048 + 0.0096 + 0.0192) = 0.18.
            EXPECT_NEAR(burst.attraction, 0.18f, 1e-7f);
        }
        if (k == 141) {
            // 0.18 + 5 x 0.0384 + 5 x 0.0768 + 0.1536 = 0.9096.
            EXPECT_NEAR(burst.attraction, 0.9096f, 1e-6f);
        }
        if (k == 142) {
            // One more 0.1536 would reach 1.0632, so the cap applies.
            EXPECT_EQ(burst.attraction, 1.0f);
        }
    }
}

}  // namespace
}  // namespace veldrin::mainpart
