// The particle kernels: respawning, interpolation, depth and clip limits, and the blend.
#include "fillers/particle_kernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldrin {

using tracks::Vec3;

namespace {

// A wave field whose every sine is 0.5, so a step moves a particle by fixed amounts.
struct FlatWaves : ::testing::Test {
    std::vector<float> sine = std::vector<float>(kParticleSineSteps, 0.5f);
    // x moves by 0.5 x 0.25; y by (0.5 - 0.25) x 0.5 + (0.5 + 0.5) x 0.125; z by 0.5 x 1.
    ParticleStepParameters parameters{0.125f, 0.125f, 0.5f, 1.0f, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, -0.25f, 0.0f};
    static constexpr float kDx = 0.0625f, kDy = 0.25f, kDz = 0.5f;
};

TEST_F(FlatWaves, AParticleAtLifeOneMovesThenRespawnsAtTheNextStep) {
    Particle p;
    p.current = Vec3(1.0f, 2.0f, 3.0f);
    p.spawn = Vec3(-4.0f, -5.0f, -6.0f);
    p.life = 1;
    parameters.a1 = 0.125f;
    stepParticles(&p, 1, sine.data(), 0, parameters, RoundingMode::kUpward);
    EXPECT_EQ(p.previous.x, 1.0f);
    EXPECT_EQ(p.current.x, 1.0f + kDx);
    EXPECT_EQ(p.current.y, 2.0f + kDy);
    EXPECT_EQ(p.current.z, 3.0f + kDz);
    EXPECT_EQ(p.life, 0);
    stepParticles(&p, 1, sine.data(), 1, parameters, RoundingMode::kUpward);
    EXPECT_EQ(p.previous.x, 1.0f + kDx);  // its old position
    EXPECT_EQ(p.current.x, -4.0f + kDx);  // the spawn point plus this step's movement
    EXPECT_EQ(p.current.y, -5.0f + kDy);
    EXPECT_EQ(p.current.z, -6.0f + kDz);
    EXPECT_EQ(p.life, kParticleLifetime - 1);
}

TEST_F(FlatWaves, ThePullMovesAShareOfTheWayToTheTarget) {
    Particle p;
    p.target = Vec3(1.0f + kDx + 4.0f, 0.0f, 0.0f);
    p.current = Vec3(1.0f, 0.0f, 0.0f);
    p.life = 5;
    parameters.pull = 0.25f;
    stepParticles(&p, 1, sine.data(), 0, parameters, RoundingMode::kUpward);
    EXPECT_EQ(p.current.x, 1.0f + kDx + 1.0f);
    EXPECT_EQ(p.current.y, kDy - kDy * 0.25f);
}

TEST(ParticleStep, TableIndicesAreRoundedByTheModeAndWrapAt256) {
    std::vector<float> sine(kParticleSineSteps, 0.0f);
    sine[1] = 1.0f;    // index 1: 0.5 steps rounded up
    sine[255] = 2.0f;  // index -1 wraps to 255
    // Only the x wave, whose index is (y x k1 + t x f3) x S with S = 256 / 2 pi.
    ParticleStepParameters p{1.0f, 0, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Particle particle;
    particle.life = 3;
    particle.current.y = 0.5f / 40.7436637878418f;
    stepParticles(&particle, 1, sine.data(), 0, p, RoundingMode::kUpward);
    EXPECT_EQ(particle.current.x, 1.0f);
    particle.current = Vec3(0.0f, 0.5f / 40.7436637878418f, 0.0f);
    stepParticles(&particle, 1, sine.data(), 0, p, RoundingMode::kNearest);  // 0.5 rounds to the even 0
    EXPECT_EQ(particle.current.x, 0.0f);
    particle.current = Vec3(0.0f, -1.0f / 40.7436637878418f, 0.0f);
    stepParticles(&particle, 1, sine.data(), 0, p, RoundingMode::kUpward);
    EXPECT_EQ(particle.current.x, 2.0f);
}

TEST(ParticleInterpolation, DrawnLiesBetweenPreviousAndCurrent) {
    Particle p;
    p.previous = Vec3(1.0f, 2.0f, -4.0f);
    p.current = Vec3(3.0f, 2.0f, 4.0f);
    interpolateParticles(&p, 1, 0.25f);
    EXPECT_EQ(p.drawn.x, 1.5f);
    EXPECT_EQ(p.drawn.y, 2.0f);
    EXPECT_EQ(p.drawn.z, -2.0f);
}

class ParticleDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        view.setViewport(8, 6, 0, 0, 8, 6);
        palette[7] = 0x0000FF;
        palette[9] = 0xFFFFFF;
        particle.life = 0x107;  // palette entry 7
    }
    // Places the particle at view depth `depth` on the view axis: drawn.y = -depth / 3.5 gives q.z = depth.
    void placeAt(float depth, float sideways = 0.0f) { particle.drawn = Vec3(sideways, -depth / 3.5f, 0.0f); }

    ViewRecord view;
    std::uint32_t palette[256] = {};
    Particle particle;
    std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(8 * 6, 0);
};

TEST_F(ParticleDrawing, ParticlesNearerThanDepth1AreSkippedAndThoseAt1AreOpaque) {
    placeAt(0.9f);
    drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kUpward);
    EXPECT_EQ(frame, std::vector<std::uint32_t>(8 * 6, 0));
    frame.assign(frame.size(), 0x123456);
    placeAt(1.0f);
    drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kUpward);
    EXPECT_EQ(frame[3 * 8 + 4], 0x0000FFu);  // the centre (4, 3), opaque
}

TEST_F(ParticleDrawing, HalfOpacityBlendsRoundingUp) {
    placeAt(2.0f);  // a = 0.5
    drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kUpward);
    EXPECT_EQ(frame[3 * 8 + 4], 0x00000080u);  // 127.5 rounded up
    frame.assign(frame.size(), 0);
    palette[7] = 0x000001;
    drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kNearest);
    EXPECT_EQ(frame[3 * 8 + 4], 0u);  // 0.5 to the even 0
}

TEST_F(ParticleDrawing, AColumnOnTheRightClipEdgeIsNotDrawn) {
    // At depth 1, x = 3.5 x drawn.x: column = (x + 1) x 4. drawn.x = 1 / 3.5 gives column 8 = clipRight.
    placeAt(1.0f, 1.0f / 3.5f);
    view.setViewport(8, 6, 0, 0, 8, 6);
    drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kUpward);
    EXPECT_EQ(frame, std::vector<std::uint32_t>(8 * 6, 0));
    view.setViewport(8, 6, 0, 0, 7, 6);
    placeAt(1.0f, 0.5f / 3.5f);  // column 6, inside
    drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kUpward);
    EXPECT_EQ(frame[3 * 8 + 6], 0x0000FFu);
}

TEST_F(ParticleDrawing, WhiteOverWhiteStaysWhite) {
    // Float rounding can push 255 x (1 - a) + 255 x a just past 255; the channel stays a byte.
    particle.life = 9;
    for (float depth = 1.0f; depth < 200.0f; depth *= 1.0137f) {
        frame.assign(frame.size(), 0xFFFFFF);
        placeAt(depth);
        drawParticles(view, &particle, 1, palette, frame.data(), RoundingMode::kUpward);
        ASSERT_EQ(frame[3 * 8 + 4], 0xFFFFFFu) << depth;
    }
}

}  // namespace
}  // namespace veldrin
