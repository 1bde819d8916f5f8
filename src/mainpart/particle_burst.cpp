// The burst step: one call of the particle kernel with parameters derived from the swirl and the pull.
#include "mainpart/particle_burst.h"

#include <algorithm>

#include "fillers/particle_kernels.h"

namespace veldrin::mainpart {
namespace {

// The swirl shrinks by 40/41 every step, so the waves calm down as the cloud settles.
constexpr double kSwirlDecay = 0.9756097560975611;
constexpr float kMaxAttraction = 1.0f;

// The pull ramps up in five-step bands, fastest in steps 141..145, then eases off again.
struct AttractionBand {
    std::int32_t lastStep;
    float increment;
};
constexpr AttractionBand kAttractionBands[] = {
    {110, 0.0f},    {115, 0.0024f}, {120, 0.0048f}, {125, 0.0096f}, {130, 0.0192f},
    {135, 0.0384f}, {140, 0.0768f}, {145, 0.1536f}, {150, 0.0768f}, {155, 0.0384f},
    {160, 0.0192f}, {165, 0.0096f}, {170, 0.0048f},
};
constexpr float kLateIncrement = 0.0024f;

}  // namespace

float attractionIncrement(std::int32_t k) {
    for (const AttractionBand& band : kAttractionBands) {
        if (k <= band.lastStep) {
            return band.increment;
        }
    }
    return kLateIncrement;
}

void burstStep(ParticleBurst& burst, std::int32_t k, RoundingMode rounding) {
    if (k <= kLastMovingStep && burst.count > 0) {
        const float swirl = burst.swirl;
        const ParticleStepParameters parameters = {
            0.03f,          0.02f,          0.02f,         0.02f,        9.0f * swirl,
            7.0f * swirl,   7.0f * swirl,   11.0f * swirl, 0.1f * swirl, 0.125f * swirl,
            0.167f * swirl, 0.142f * swirl, -0.8f,         -0.8f,        burst.attraction,
        };
        stepParticles(burst.particles, burst.count, burst.sineTable, k, parameters, rounding);
    }
    burst.swirl = static_cast<float>(burst.swirl * kSwirlDecay);
    burst.attraction = std::min(burst.attraction + attractionIncrement(k), kMaxAttraction);
}

}  // namespace veldrin::mainpart
