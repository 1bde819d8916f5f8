// Ends a run at the first frame presented once a given amount of clock time has passed.
#pragma once

#include <cstdint>

#include "platform/tick_source.h"
#include "shell/presenter.h"
#include "shell/show_exit.h"

namespace veldrin {

class RunLimit final : public FrameObserver {
  public:
    RunLimit(platform::TickSource& ticks, std::uint32_t durationMs)
        : ticks_(ticks), startTick_(ticks.now()), durationMs_(durationMs) {}

    void framePresented(const FrameSurface&, double) override {
        if (ticks_.now() - startTick_ >= durationMs_) {
            throw ShowExit{0};
        }
    }

  private:
    platform::TickSource& ticks_;
    std::uint32_t startTick_;
    std::uint32_t durationMs_;
};

}  // namespace veldrin
