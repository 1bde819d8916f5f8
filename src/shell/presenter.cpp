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

FramePresenter::FramePresenter(platform::Display& display, platform::TickSource& ticks)
    : display_(display), ticks_(ticks), lastShownSeconds_(wallSeconds()) {}

bool FramePresenter::selectConverter() {
    converter_ = selectRowConverter(display_.screenFormat());
    return converter_ != nullptr;
}

void FramePresenter::restartWorkTimer() {
    lastShownSeconds_ = wallSeconds();
}

int FramePresenter::presentFrame(const FrameSurface& surface) {
    display_.pumpEvents();
    if (display_.skippingFrames()) {
        ticks_.sleep(1);
        return 1;
    }
    platform::FrameLock lock;
    if (converter_ == nullptr || !display_.lockFrame(lock)) {
        return 0;
    }
    forEachRowOfFrame(workers_, surface.height, [&](std::int32_t y) {
        converter_(reinterpret_cast<const std::uint32_t*>(surface.buffer +
                                                          static_cast<std::size_t>(y) * surface.pitch),
                   lock.pixels + static_cast<std::size_t>(y) * lock.pitch, surface.width);
    });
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
