// The part clock.
#include "shell/part_clock.h"

#include "shell/show_exit.h"

namespace veldrin {

PartClock::PartClock(FramePresenter& presenter, FrameSurface& surface)
    : presenter_(presenter), surface_(surface) {}

void PartClock::startPart() {
    startTick_ = presenter_.ticks().now();
    elapsedMs_ = 0;
    sceneTime_ = 0;
}

void PartClock::refreshElapsed() {
    // Unsigned subtraction keeps the elapsed time correct across a wrap of the tick counter.
    elapsedMs_ = static_cast<std::int32_t>(presenter_.ticks().now() - startTick_);
}

void PartClock::presentOrQuit() {
    presenter_.presentFrame(surface_);
    if (presenter_.quitRequested()) {
        // Throwing unwinds the running part's loop, so no caller has to check a result.
        throw ShowExit{0};
    }
}

int PartClock::pollFrame() {
    refreshElapsed();
    presentOrQuit();
    return 0;
}

int PartClock::holdFrame(std::int32_t ms) {
    startPart();
    // A do-while, so the frame is shown once even when ms is zero or negative.
    do {
        refreshElapsed();
        presentOrQuit();
    } while (elapsedMs_ < ms);
    return 0;
}

}  // namespace veldrin
