// The mask dissolve between two frozen hall frames: bright mask pixels change first.
#pragma once

#include <cstdint>

#include "mainpart/blend_routines.h"
#include "mainpart/packed_blend.h"

namespace veldrin::mainpart {

// Pixel i becomes blend routine k of (from[i], to[i]) with k = (mask[i] + level) >> 2 clamped to 0..8:
// level -256 shows `from` everywhere, and a pixel of mask value m shows only `to` from level 32 - m on.
void maskDissolveFrame(const BlendTable& blend, const std::uint32_t* from, const std::uint32_t* to,
                       std::uint32_t* target, const std::uint8_t* mask, std::int32_t level,
                       std::int64_t pixelCount, PixelPath path = kFastestPixelPath);

}  // namespace veldrin::mainpart
