// The particle burst's simulation step: the wave field's parameters, the slowing swirl and the pull ramp.
#pragma once

#include <cstdint>

#include "mainpart/effect_records.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {

// Steps after this one leave the particles where they are.
inline constexpr std::int32_t kLastMovingStep = 200;

// What the step numbered k adds to the pull towards the targets (before the pull is limited to 1).
float attractionIncrement(std::int32_t k);

// Step k of the burst: moves the particles (up to kLastMovingStep), slows the swirl by 40/41 and
// strengthens the pull. The loader runs it once with k = -1.
void burstStep(ParticleBurst& burst, std::int32_t k, RoundingMode rounding);

}  // namespace veldrin::mainpart
