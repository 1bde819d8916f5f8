// The part clock every runner reads, and the two calls through which frames reach the screen.
#pragma once

#include <cstdint>

#include "shell/frame_surface.h"
#include "shell/presenter.h"

namespace veldrin {

class PartClock {
  public:
    PartClock(FramePresenter& presenter, FrameSurface& surface);

    // Tick taken when the current part started.
    std::uint32_t startTick() const { return startTick_; }
    // Tick - startTick, wrapping; refreshed only when a frame is presented.
    std::int32_t elapsedMs() const { return elapsedMs_; }
    // The running part's own timeline position, moved only by the part's runner.
    std::int32_t sceneTime() const { return sceneTime_; }

    // A part begins: the clock restarts and both times are zero.
    void startPart();
    // The runner's timeline jumps to t (a frame is drawn at the time the clock shows).
    void setSceneTime(std::int32_t t) { sceneTime_ = t; }
    // The runner's timeline moves on by ms (one catch-up step), wrapping like every clock time.
    void advanceSceneTime(std::int32_t ms) {
        sceneTime_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(sceneTime_) +
                                               static_cast<std::uint32_t>(ms));
    }
    // Refreshes elapsedMs and presents the frame; ends the show with exit code 0 when the
    // user asked to quit. Always returns 0.
    int pollFrame();
    // Restarts the clock and presents the unchanged frame, at least once, until ms have passed.
    int holdFrame(std::int32_t ms);
    // Presents the frame surface without touching the clock's times; ends the show with exit
    // code 0 when the user asked to quit. Every presented frame of a part goes through here.
    void presentOrQuit();

    FramePresenter& presenter() { return presenter_; }

  private:
    void refreshElapsed();

    FramePresenter& presenter_;
    FrameSurface& surface_;
    std::uint32_t startTick_ = 0;
    std::int32_t elapsedMs_ = 0;
    std::int32_t sceneTime_ = 0;
};

}  // namespace veldrin
