// The lens phase's composite: the hall seen through the lens inside the mask's portholes, mixed half and
// half with the picture, and the picture at half brightness around them.
#pragma once

#include <cstdint>

#include "mainpart/effect_records.h"
#include "mainpart/packed_blend.h"

namespace veldrin::mainpart {

// Every output pixel: where the mask is non-zero, the mean of the scene pixel the lens map names and the
// overlay pixel; elsewhere half the overlay pixel. Each channel is halved before it is added, so odd
// values lose their lowest bit.
void lensComposite(const LensWarp& lens, const std::uint32_t* overlay, const std::uint8_t* mask,
                   const std::uint32_t* scene, std::uint32_t* target, PixelPath path = kFastestPixelPath);

}  // namespace veldrin::mainpart
