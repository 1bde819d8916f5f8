// The part clock every runner reads, and the two calls through which frames reach the screen.
#pragma once

#include <cstdint>

#include "shell/frame_surface.h"
#include "shell/presenter.h"

namespace veldrin {

class PartClock {
public:
    PartClock(FramePresenter& presenter, FrameSurface& surface);

    std::uint32_t startTick = 0;  // tick taken when the current part started
    std::int32_t elapsedMs = 0;   // tick - startTick, wrapping; refreshed only when a frame is presented
    std::int32_t sceneTime = 0;   // the running part's own timeline position

    // A part begins: the clock restarts and both times are zero.
    void startPart();
    // Refreshes elapsedMs and presents the frame; ends the show with exit code 0 when the
    // user asked to quit. Always returns 0.
    int pollFrame();
    // Restarts the clock and presents the unchanged frame, at least once, until ms have passed.
    int holdFrame(std::int32_t ms);

    FramePresenter& presenter() { return presenter_; }

private:
    void refreshElapsed();
    void presentOrQuit();

    FramePresenter& presenter_;
    FrameSurface& surface_;
};

}  // namespace veldrin
