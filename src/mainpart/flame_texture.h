// The animated flame: the heat field swayed row by row and looked up in the flame palette, every frame.
#pragma once

#include <cstdint>

#include "mainpart/effect_records.h"

namespace veldrin::mainpart {

// rowShift[i] = trunc(min(32, 16 x (1 + sin(6.28318 x (4 i / 128 + 2 phase))))): four waves down the
// texture, moving two waves per second of phase.
void updateRowShift(FlameTexture& flame, float phase);

// Redraws the flame for scene time t (ms) into the top-left 128 x 128 texels of a texture page (in the
// pages' tiled layout); the rest of the page is left alone. palette: 256 colours 0x00RRGGBB by heat.
void flameFrame(FlameTexture& flame, const std::uint32_t* palette, std::uint32_t* page, std::int32_t t);

}  // namespace veldrin::mainpart
