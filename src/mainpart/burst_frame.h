// One frame of the armed particle burst: the steps due by its time, the sub-step position, the drawing.
#pragma once

#include <cstdint>

#include "mainpart/effect_records.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {

// The burst moves in fixed steps of this many ms of its time, whatever the frame rate.
inline constexpr std::int32_t kBurstStepMs = 100;

// Disarms the burst, runs every step due by burstTime (step k is due from k x 100 ms; steps are never
// undone, a long frame runs several), places the particles that fraction of the way from the last step
// and blends them into target (row length burst.view.viewWidth) as seen through the burst's view.
// palette: 256 colours 0x00RRGGBB by particle life.
void drawBurst(ParticleBurst& burst, const std::uint32_t* palette, std::uint32_t* target,
               RoundingMode rounding);

}  // namespace veldrin::mainpart
