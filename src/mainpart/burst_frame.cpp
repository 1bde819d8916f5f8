// The burst's frame: fixed steps caught up with the burst time, linear interpolation between the last two.
#include "mainpart/burst_frame.h"

#include "fillers/particle_kernels.h"
#include "mainpart/particle_burst.h"

namespace veldrin::mainpart {
namespace {

// One hundredth, as the 32-bit float 0.0099999998: the remainder in ms becomes the fraction of a step.
constexpr float kStepFractionPerMs = 0.01f;

}  // namespace

void drawBurst(ParticleBurst& burst, const std::uint32_t* palette, std::uint32_t* target,
               RoundingMode rounding) {
    // An emitter must arm the burst again in the next frame's draw pass.
    burst.active = 0;
    const std::int32_t dueSteps = burst.burstTime / kBurstStepMs + 1;
    while (burst.step < dueSteps) {
        burstStep(burst, burst.step, rounding);
        burst.step += 1;
    }
    if (burst.count <= 0) {
        return;
    }
    const float fraction = static_cast<float>(burst.burstTime % kBurstStepMs) * kStepFractionPerMs;
    interpolateParticles(burst.particles, burst.count, fraction);
    drawParticles(burst.view, burst.particles, burst.count, palette, target, rounding);
}

}  // namespace veldrin::mainpart
