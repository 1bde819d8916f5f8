// The particle kernels, in single precision.
#include "fillers/particle_kernels.h"

#include <algorithm>

namespace veldrin {

using tracks::Vec3;

namespace {

// Turns a wave phase in radians into a sine-table position: 256 / 2 pi as a single float.
constexpr float kRadiansToSineSteps = 40.7436637878418f;
// Particle space is scaled by this much in view space.
constexpr float kParticleScale = 3.5f;
// Particles nearer than this are not drawn; at exactly this depth they are opaque.
constexpr float kNearestParticleDepth = 1.0f;

float sineAt(const float* sineTable, float phase, RoundingMode rounding) {
    const std::int32_t index = convertToInt(phase * kRadiansToSineSteps, rounding);
    return sineTable[static_cast<std::uint32_t>(index) & (kParticleSineSteps - 1)];
}

std::uint32_t blendChannel(std::uint32_t frameChannel, std::uint32_t particleChannel, float opacity,
                           float transparency, RoundingMode rounding) {
    const float value =
        static_cast<float>(frameChannel) * transparency + static_cast<float>(particleChannel) * opacity;
    // Both weights sum to 1, yet rounding can carry 255 over 255 to 255.00002, which rounds up to 256:
    // a channel is a byte, so it stays at 255.
    return static_cast<std::uint32_t>(std::clamp(convertToInt(value, rounding), 0, 255));
}

}  // namespace

void stepParticles(Particle* particles, std::int32_t count, const float* sineTable, std::int32_t step,
                   const ParticleStepParameters& p, RoundingMode rounding) {
    const float t = static_cast<float>(step);
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& particle = particles[i];
        particle.previous = particle.current;
        if (particle.life == 0) {
            particle.current = particle.spawn;
            particle.life = kParticleLifetime;
        }
        float x = particle.current.x;
        float y = particle.current.y;
        float z = particle.current.z;
        const float wave0 = sineAt(sineTable, y * p.k1 + t * p.f3, rounding);
        const float wave1 = sineAt(sineTable, x * p.k3 + t * p.f2, rounding);
        const float wave2 = sineAt(sineTable, z * p.k2 + t * p.f1, rounding);
        const float wave3 = sineAt(sineTable, x * p.k4 + t * p.f4, rounding);
        x += wave0 * p.a1;
        y += (wave1 + p.o2) * p.a3;
        y += (wave2 + p.o1) * p.a2;
        z += wave3 * p.a4;
        particle.current.x = x + (particle.target.x - x) * p.pull;
        particle.current.y = y + (particle.target.y - y) * p.pull;
        particle.current.z = z + (particle.target.z - z) * p.pull;
        particle.life -= 1;
    }
}

void interpolateParticles(Particle* particles, std::int32_t count, float fraction) {
    for (std::int32_t i = 0; i < count; ++i) {
        Particle& particle = particles[i];
        particle.drawn.x = particle.previous.x + (particle.current.x - particle.previous.x) * fraction;
        particle.drawn.y = particle.previous.y + (particle.current.y - particle.previous.y) * fraction;
        particle.drawn.z = particle.previous.z + (particle.current.z - particle.previous.z) * fraction;
    }
}

void drawParticles(const ViewRecord& view, const Particle* particles, std::int32_t count,
                   const std::uint32_t* palette, std::uint32_t* frame, RoundingMode rounding) {
    const Vec3* rows = view.rotation;
    const Vec3& t = view.translation;
    const float halfWidth = static_cast<float>(view.viewWidth / 2);
    const float halfHeight = static_cast<float>(view.viewHeight / 2);
    for (std::int32_t i = 0; i < count; ++i) {
        const Particle& particle = particles[i];
        // Particle space is z-up with y into the screen: swap y and z, negate the new z, scale; the
        // translation is subtracted before the rotation here.
        const float qx = kParticleScale * particle.drawn.x - t.x;
        const float qy = kParticleScale * particle.drawn.z - t.y;
        const float qz = -kParticleScale * particle.drawn.y - t.z;
        const float viewX = rows[0].x * qx + rows[0].y * qy + rows[0].z * qz;
        const float viewY = rows[1].x * qx + rows[1].y * qy + rows[1].z * qz;
        const float viewZ = rows[2].x * qx + rows[2].y * qy + rows[2].z * qz;
        // Written as "not at least" so that a depth that is not a number is skipped too.
        if (!(viewZ >= kNearestParticleDepth)) {
            continue;
        }
        const float opacity = 1.0f / viewZ;
        const std::int32_t column = convertToInt((viewX * opacity + 1.0f) * halfWidth, rounding);
        const std::int32_t row = convertToInt((viewY * opacity + 1.0f) * halfHeight, rounding);
        if (column < view.clipLeft || column >= view.clipRight || row < view.clipTop ||
            row >= view.clipBottom) {
            continue;
        }
        const std::uint32_t colour = palette[static_cast<std::uint32_t>(particle.life) & 0xFF];
        std::uint32_t& pixel = frame[static_cast<std::int64_t>(row) * view.viewWidth + column];
        const float transparency = 1.0f - opacity;
        const std::uint32_t red =
            blendChannel((pixel >> 16) & 0xFF, (colour >> 16) & 0xFF, opacity, transparency, rounding);
        const std::uint32_t green =
            blendChannel((pixel >> 8) & 0xFF, (colour >> 8) & 0xFF, opacity, transparency, rounding);
        const std::uint32_t blue = blendChannel(pixel & 0xFF, colour & 0xFF, opacity, transparency, rounding);
        pixel = red << 16 | green << 8 | blue;
    }
}

}  // namespace veldrin
