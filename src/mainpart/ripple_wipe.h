// The opening ripple wipe: rings run outward over the opening picture, then the hall's first frame opens
// from the centre.
#pragma once

#include <cstdint>

#include "mainpart/blend_routines.h"
#include "mainpart/effect_records.h"
#include "mainpart/packed_blend.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {

// What the wipe carries from one frame to the next: each frame uses the ring window and the front that the
// previous frame computed. A fresh record starts a wipe from its beginning.
struct RippleWipeProgress {
    std::int32_t ringOffset = -1;  // where the ring window starts in the profile, in units of 1 / scale;
                                   // negative until the first frame sets it
    std::int32_t wipeFront = 0;    // radius index of the front: the scene shows inside it
};

// Rounded-up displacements can land a sample on column W or row H. Such a sample is read linearly from
// the image's first pixel, as the images lie one after another in memory: column W is the next row's first
// pixel, and past the last row it is the start of whatever follows the image. So every image the wipe reads
// must be followed by this many readable words (the main part's images are allocated back to back, and
// the last one read, the scene image, is followed by the output image). Samples are clamped to that reach,
// so even a displacement rounded the other way never reads before an image or further past it.
inline std::int64_t rippleSampleReach(std::int32_t width) {
    return std::int64_t{width} + 1;
}

// One frame of the wipe at scene time `time` (ms): picture and scene sampled through the ring profile,
// mixed by the distance to the front, into target; then the ring window and the front for the next frame.
// Displacements are converted with the rounding the part inherited.
void rippleWipeFrame(const RippleWipe& wipe, RippleWipeProgress& progress, const BlendTable& blend,
                     const std::uint32_t* picture, const std::uint32_t* scene, std::uint32_t* target,
                     std::int32_t time, RoundingMode rounding, PixelPath path = kFastestPixelPath);

}  // namespace veldrin::mainpart
