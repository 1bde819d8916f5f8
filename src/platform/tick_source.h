// Millisecond ticks for the show's clock: a wrapping 32-bit counter, real or virtual.
#pragma once

#include <chrono>
#include <cstdint>

namespace veldrin::platform {

class TickSource {
  public:
    virtual ~TickSource() = default;
    // Milliseconds since an arbitrary start; wraps around after 2^32.
    virtual std::uint32_t now() = 0;
    virtual void sleep(std::uint32_t milliseconds) = 0;
    // Called once per presented frame; the virtual clock moves on here.
    virtual void framePresented() {}
};

// Wall-clock time from the monotonic clock.
class RealTickSource final : public TickSource {
  public:
    RealTickSource();
    std::uint32_t now() override;
    void sleep(std::uint32_t milliseconds) override;

  private:
    std::chrono::steady_clock::time_point start_;
};

// Deterministic time: exactly 1000 / fps milliseconds per presented frame (the fractions
// accumulated, so no drift) plus the requested time on every sleep; nothing else moves it.
class VirtualTickSource final : public TickSource {
  public:
    explicit VirtualTickSource(std::uint32_t framesPerSecond, std::uint32_t startTick = 0);
    std::uint32_t now() override { return tick_; }
    void sleep(std::uint32_t milliseconds) override { tick_ += milliseconds; }
    void framePresented() override;
    std::uint32_t framesPerSecond() const { return framesPerSecond_; }

  private:
    std::uint32_t framesPerSecond_;
    std::uint32_t tick_;
    std::uint32_t remainder_ = 0;  // thousandths of a frame period not yet turned into ticks
};

}  // namespace veldrin::platform
