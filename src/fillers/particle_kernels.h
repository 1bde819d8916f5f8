// The particle burst's kernels: the simulation step, the sub-step interpolation and the drawing.
#pragma once

#include <cstdint>

#include "fillers/view_record.h"
#include "shell/rounding.h"
#include "tracks/vector_math.h"

namespace veldrin {

// One particle of the burst.
struct Particle {
    tracks::Vec3 previous;  // position before the last step
    tracks::Vec3 current;   // position after the last step
    tracks::Vec3 drawn;     // position to draw, between previous and current
    tracks::Vec3 spawn;     // where the particle restarts
    tracks::Vec3 target;    // the point it is pulled towards
    std::int32_t life = 0;  // steps until the next respawn; its low byte is also the palette index
};

// Steps a particle lives before it returns to its spawn point.
inline constexpr std::int32_t kParticleLifetime = 12000;
// Entries of the sine table: one full wave.
inline constexpr std::int32_t kParticleSineSteps = 256;

// The wave field and pull of one step: amplitudes a, spatial factors k, time factors f, offsets o.
struct ParticleStepParameters {
    float a1, a2, a3, a4;
    float k1, k2, k3, k4;
    float f1, f2, f3, f4;
    float o1, o2;
    float pull;  // share of the way to the target covered per step
};

// One simulation step for count particles (count >= 1). sineTable holds sin(j x 6.28318 / 256).
// 32-bit float arithmetic throughout, like the positions and parameters it works on; table indices are
// converted with `rounding`, the mode in force in the main part.
void stepParticles(Particle* particles, std::int32_t count, const float* sineTable, std::int32_t step,
                   const ParticleStepParameters& parameters, RoundingMode rounding);

// drawn = previous + (current - previous) x fraction, fraction in [0, 1].
void interpolateParticles(Particle* particles, std::int32_t count, float fraction);

// Blends every particle in front of the view into the frame (row length view.viewWidth) as one pixel of
// palette[life & 255], opaque at depth 1 and fainter farther away. Single precision; conversions use
// `rounding`.
void drawParticles(const ViewRecord& view, const Particle* particles, std::int32_t count,
                   const std::uint32_t* palette, std::uint32_t* frame, RoundingMode rounding);

}  // namespace veldrin
