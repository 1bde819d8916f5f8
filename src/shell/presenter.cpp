// Presenting the working frame.
#include "shell/presenter.h"

#include <chrono>

#include "shell/show_controls.h"

namespace veldrin {
namespace {

double wallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

// The work timer starts at construction, so the first frame's work is counted from here unless
// restartWorkTimer is called.
FramePresenter::FramePresenter(platform::Display& display, platform::TickSource& ticks)
    : display_(display), ticks_(ticks), lastShownSeconds_(wallSeconds()) {}

bool FramePresenter::selectConverter() {
    converter_ = selectRowConverter(display_.screenFormat());
    return converter_ != nullptr;
}

void FramePresenter::restartWorkTimer() {
    lastShownSeconds_ = wallSeconds();
}

bool FramePresenter::openFrame() {
    // Repeated calls while a frame is open keep the same lock.
    if (frameOpen_) {
        return true;
    }
    // Events are pumped first, so skippingFrames and quitRequested reflect them.
    display_.pumpEvents();
    if (converter_ == nullptr || display_.skippingFrames() || !display_.lockFrame(openLock_)) {
        return false;
    }
    frameOpen_ = true;
    return true;
}

void FramePresenter::convertRows(const FrameSurface& surface, std::int32_t first, std::int32_t end) const {
    // Bands may call this unconditionally; with no open lock there is nothing to write to.
    if (!frameOpen_) {
        return;
    }
    for (std::int32_t y = first; y < end; ++y) {
        converter_(reinterpret_cast<const std::uint32_t*>(surface.buffer +
                                                          static_cast<std::size_t>(y) * surface.pitch),
                   openLock_.pixels + static_cast<std::size_t>(y) * openLock_.pitch, surface.width);
    }
}

int FramePresenter::presentFrame(const FrameSurface& surface) {
    // A frame opened before it was drawn is converted already; any other is converted whole now.
    if (!frameOpen_) {
        if (!openFrame()) {
            // A skipped frame counts as shown after a 1 ms sleep, so the caller keeps its pace; a
            // failed lock returns 0.
            if (display_.skippingFrames()) {
                ticks_.sleep(1);
                return 1;
            }
            return 0;
        }
        forEachRowShare(workers_, [&](const RowShare& share) {
            share.forEachOwnedRun(0, surface.height, [&](std::int32_t first, std::int32_t end) {
                convertRows(surface, first, end);
            });
        });
    }
    // Cleared before showing, so the next presentFrame or openFrame locks the screen anew.
    frameOpen_ = false;
    // Taken before presenting. The time that observers and controls use falls before
    // lastShownSeconds_ is reset, so it counts toward no frame's work.
    const double workSeconds = wallSeconds() - lastShownSeconds_;
    display_.presentLocked();
    ticks_.framePresented();
    for (FrameObserver* observer : observers_) {
        observer->framePresented(surface, workSeconds);
    }
    if (controls_ != nullptr) {
        controls_->afterFramePresented(surface);
    }
    ticks_.sleep(0);
    lastShownSeconds_ = wallSeconds();
    return 1;
}

}  // namespace veldrin
