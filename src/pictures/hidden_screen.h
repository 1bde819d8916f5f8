// The hidden screen: the built-in picture swirls in through a zooming, blurring feedback
// effect, stands still, then dissolves to black; about 14 seconds before the show proper.
#pragma once

#include <cstdint>
#include <span>

#include "platform/tick_source.h"
#include "shell/frame_surface.h"
#include "shell/part_clock.h"

namespace veldrin {

// The screen works on pictures of its own size, fitted to the frame for every frame.
inline constexpr int kHiddenWidth = 640;
inline constexpr int kHiddenHeight = 480;

// Its timeline, in milliseconds after the first second's pause.
inline constexpr std::uint32_t kHiddenPauseMs = 1000;      // nothing happens (and nothing is shown)
inline constexpr std::uint32_t kHiddenEffectEndMs = 5000;  // the swirl ends after the frame reaching this
inline constexpr std::uint32_t kHiddenStillEndMs = 7500;   // the picture stands still until here
inline constexpr std::uint32_t kHiddenDissolveEndMs = 13000;
inline constexpr std::uint32_t kHiddenDissolveSleepMs = 10;  // per dissolve frame
inline constexpr int kHiddenZoomPasses = 4;                  // zoom-and-blur passes per effect frame

// Runs the whole screen: decodes hiddenPicture (a TGA image, 640 x 480), then pauses, swirls,
// holds and dissolves, presenting each frame through the clock's presenter and sleeping
// through ticks. A quit request during any phase ends the show (ShowExit with code 0).
void runHiddenScreen(FrameSurface& surface, PartClock& clock, platform::TickSource& ticks,
                     std::span<const std::uint8_t> hiddenPicture);

// One zoom step on the 640 x 480 work buffer, in place, rows 1 to 479 in raster order: each
// pixel becomes the channel-wise average (low bits dropped) of itself and the pixel at row
// (y - 1) - (((y - 1) - cy) >> s), column x - ((x - cx) >> s), read as the buffer holds it at
// that moment. Row 0 is not changed.
void zoomBlend(std::uint32_t* work, int cx, int cy, int s);

// One blur-and-fade pass, in place: see hidden_screen.cpp for the exact order of reads.
void blurFade(std::uint32_t* buffer, int width, int height);

// Copies a 640 x 480 picture into the frame, scaled by nearest neighbour to the frame's size.
void fitToFrame(FrameSurface& surface, const std::uint32_t* source);

}  // namespace veldrin
