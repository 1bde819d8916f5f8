// runErzPart: the figure's frames on the part clock, then the end scroller on a fresh one.
#include "erz/erz_runner.h"

#include <algorithm>
#include <cstring>

#include "erz/erz_drawing.h"
#include "shell/frame_sizes.h"

namespace veldrin::erz {
namespace {

// Canvas steps are 16.16. Frames up to 800x600 take the 8.8 step of 320 columns across and 240 rows
// down, shifted up, so that they keep every pixel. On a larger frame the 8.8 step's truncation adds
// up to whole canvas columns and rows: the text would slide right, lose its last columns and scroll
// fewer lines in its time. Those frames take the full 16.16 step.
constexpr int kCanvasStepShift = 16;
constexpr int kClassicStepShift = 8;
constexpr std::int32_t kClassicStepWidthLimit = kLargestClassicFrameSize.width;
constexpr std::int32_t kClassicStepHeightLimit = kLargestClassicFrameSize.height;

std::int32_t canvasStep(std::int32_t canvasSpan, std::int32_t frameSpan, std::int32_t classicLimit) {
    if (frameSpan <= classicLimit) {
        return ((canvasSpan << kClassicStepShift) / frameSpan) << (kCanvasStepShift - kClassicStepShift);
    }
    return static_cast<std::int32_t>((std::int64_t{canvasSpan} << kCanvasStepShift) / frameSpan);
}
// position = (time x height) >> 14: one frame height every 16,384 ms.
constexpr int kScrollShift = 14;

// Clock times are compared as the wrapping 32-bit differences the clock gives.
std::int32_t since(std::int32_t now, std::int32_t start) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(start));
}

void fillRowFromCanvas(const ErzState& state, std::uint8_t* row, std::uint32_t canvasRow,
                       std::int32_t stepX) {
    if (canvasRow >= static_cast<std::uint32_t>(kCanvasRows)) {
        std::memset(row, 0, static_cast<std::size_t>(state.width));
        return;
    }
    const std::uint8_t* source = state.textCanvas + std::size_t{canvasRow} * kCanvasWidth;
    std::uint32_t column = 0;
    for (std::int32_t x = 0; x < state.width; ++x) {
        row[x] = source[std::min<std::uint32_t>(column >> kCanvasStepShift, kCanvasWidth - 1)];
        column += static_cast<std::uint32_t>(stepX);
    }
}

}  // namespace

EndScroller startEndScroller(const ErzState& state, std::int32_t elapsedMs) {
    return EndScroller{canvasStep(kCanvasWidth, state.width, kClassicStepWidthLimit),
                       canvasStep(kCanvasRowsPerFrameHeight, state.height, kClassicStepHeightLimit),
                       elapsedMs, 0, 0};
}

std::int32_t scrollLimitFor(std::int32_t height) {
    return kCanvasRows * height / kCanvasRowsPerFrameHeight;
}

std::uint32_t scrollPosition(std::int32_t sceneTime, std::int32_t height) {
    return (static_cast<std::uint32_t>(sceneTime) * static_cast<std::uint32_t>(height)) >> kScrollShift;
}

std::int32_t scrollTo(ErzState& state, EndScroller& scroller, std::uint32_t position) {
    const auto height = static_cast<std::uint32_t>(state.height);
    const std::uint32_t moved = std::min(position - scroller.position, height);
    scroller.position = position;
    if (moved == 0) {
        return 0;
    }
    const std::size_t width = static_cast<std::size_t>(state.width);
    std::memmove(state.indexImage, state.indexImage + moved * width, (height - moved) * width);
    for (std::uint32_t y = height - moved; y < height; ++y) {
        fillRowFromCanvas(state, state.indexImage + y * width, scroller.canvasRow >> kCanvasStepShift,
                          scroller.stepX);
        scroller.canvasRow += static_cast<std::uint32_t>(scroller.stepY);
    }
    return static_cast<std::int32_t>(moved);
}

void runErzPart(ShowContext& context, ErzState& state) {
    PartClock& clock = context.clock;
    state.partStart = clock.elapsedMs();
    for (;;) {
        clock.setSceneTime(since(clock.elapsedMs(), state.partStart));
        drawFigureFrame(state, clock.sceneTime());
        presentIndexImage(state, context.surface);
        if (clock.sceneTime() > kFigureSceneMs) {
            break;
        }
        clock.pollFrame();
    }
    // The scroller's first frame moves nothing and shows the figure's last picture.
    EndScroller scroller = startEndScroller(state, clock.elapsedMs());
    for (;;) {
        clock.setSceneTime(since(clock.elapsedMs(), scroller.partStart));
        const std::uint32_t position = scrollPosition(clock.sceneTime(), state.height);
        if (position >= static_cast<std::uint32_t>(state.scrollLimit)) {
            return;
        }
        if (scrollTo(state, scroller, position) > 0) {
            presentIndexImage(state, context.surface);
        }
        if (clock.sceneTime() > kScrollerMs) {
            return;
        }
        clock.pollFrame();
    }
}

}  // namespace veldrin::erz
