// The closing part's frame loop: 24 seconds of the dripping figure, then the end text scrolling up.
#pragma once

#include <cstdint>

#include "erz/erz_state.h"
#include "shell/show_context.h"

namespace veldrin::erz {

// The figure plays this long; the first frame past it starts the scroller.
inline constexpr std::int32_t kFigureSceneMs = 24000;
// The scroller runs at most this long on its own clock.
inline constexpr std::int32_t kScrollerMs = 200000;

// The end text scrolling in from below: the scroll position grows by one frame height every
// 16.384 seconds at every size, and each new frame row is stretched from one canvas row.
struct EndScroller {
    std::int32_t stepX;  // 16.16 canvas columns per frame column: 320 across the frame
    std::int32_t stepY;  // 16.16 canvas rows per frame row: 240 per frame height
    std::int32_t partStart;
    std::uint32_t position;   // frame rows scrolled so far
    std::uint32_t canvasRow;  // 16.16 canvas row of the next frame row filled in
};

EndScroller startEndScroller(const ErzState& state, std::int32_t elapsedMs);
// The position at which the scroller stops: the whole canvas has passed. The position counts frame
// rows, so the canvas's rows are counted in frame rows too; counted as canvas rows, a frame 2,160 rows
// high would stop the text 18 seconds before its time (no frame of 600 rows or fewer ever gets there).
std::int32_t scrollLimitFor(std::int32_t height);
// Frame rows scrolled after sceneTime milliseconds of the scroller's clock.
std::uint32_t scrollPosition(std::int32_t sceneTime, std::int32_t height);
// Moves the working image up to the new position and fills the freed rows from the canvas.
// Returns the number of rows moved (at most the image height; 0 when nothing changed).
std::int32_t scrollTo(ErzState& state, EndScroller& scroller, std::uint32_t position);

// Plays the part from its first frame to the scroller's end; every frame but the last is presented.
void runErzPart(ShowContext& context, ErzState& state);

// What the part table keeps between the loader and the runner.
struct ErzPartSlot {
    ErzState* state = nullptr;
};

}  // namespace veldrin::erz
