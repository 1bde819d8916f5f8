// A tick source that stands still while the show is paused, so the show goes on where it stopped.
#pragma once

#include <cstdint>

#include "platform/tick_source.h"

namespace veldrin {

// Passes another tick source through, minus all the time spent paused. While paused, now()
// keeps the tick at which the pause began; after resuming the show sees the same ticks it
// would have seen without the pause, so it draws the same frames.
class PausableTickSource final : public platform::TickSource {
  public:
    explicit PausableTickSource(platform::TickSource& source) : source_(source) {}

    std::uint32_t now() override { return (paused_ ? pauseStart_ : source_.now()) - pausedTotal_; }
    void sleep(std::uint32_t milliseconds) override { source_.sleep(milliseconds); }
    void framePresented() override { source_.framePresented(); }

    void pause() {
        if (!paused_) {
            pauseStart_ = source_.now();
            paused_ = true;
        }
    }
    void resume() {
        if (paused_) {
            pausedTotal_ += source_.now() - pauseStart_;  // wrapping, like every tick difference
            paused_ = false;
        }
    }
    bool paused() const { return paused_; }

  private:
    platform::TickSource& source_;
    bool paused_ = false;
    std::uint32_t pauseStart_ = 0;
    std::uint32_t pausedTotal_ = 0;
};

}  // namespace veldrin
