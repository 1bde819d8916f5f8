// The closing wave dissolve: the target frame, drawn on black, waves in over the starting frame while the
// wave calms.
#pragma once

#include <cstdint>

#include "mainpart/blend_routines.h"
#include "mainpart/effect_records.h"
#include "mainpart/packed_blend.h"

namespace veldrin::mainpart {

// One frame, `elapsed` ms into the transition. The frame is drawn with the wave the record holds (the load
// values on the first frame), then the record takes the wave for the next frame from `elapsed`. Pixel
// (x, y) is the blend of from(x, y) and `to` at the waved position, with one weight for the whole frame;
// black `to` pixels are transparent at every weight. `blend` is the wave dissolve's own table.
void waveDissolveFrame(WaveDissolve& wave, const BlendTable& blend, std::int32_t elapsed,
                       const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* target,
                       PixelPath path = kFastestPixelPath);

}  // namespace veldrin::mainpart
