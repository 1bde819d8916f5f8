// The part clock.
#include "shell/part_clock.h"

#include "shell/show_exit.h"

namespace veldrin {

PartClock::PartClock(FramePresenter& presenter, FrameSurface& surface) : presenter_(presenter), surface_(surface) {}

void PartClock::startPart() {
    startTick = presenter_.ticks().now();
    elapsedMs = 0;
    sceneTime = 0;
}

void PartClock::refreshElapsed() { elapsedMs = static_cast<std::int32_t>(presenter_.ticks().now() - startTick); }

void PartClock::presentOrQuit() {
    presenter_.presentFrame(surface_);
    if (presenter_.quitRequested()) {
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
    do {
        refreshElapsed();
        presentOrQuit();
    } while (elapsedMs < ms);
    return 0;
}

}  // namespace veldrin
