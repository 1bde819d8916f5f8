// Real and virtual tick sources.
#include "platform/tick_source.h"

#include <thread>

namespace veldrin::platform {

// RealTickSource counts milliseconds on the steady clock from its construction. VirtualTickSource
// moves only through sleep and framePresented.
RealTickSource::RealTickSource() : start_(std::chrono::steady_clock::now()) {}

std::uint32_t RealTickSource::now() {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    // Truncating to 32 bits makes the count wrap after about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void RealTickSource::sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

VirtualTickSource::VirtualTickSource(std::uint32_t framesPerSecond, std::uint32_t startTick)
    : framesPerSecond_(framesPerSecond == 0 ? 1 : framesPerSecond), tick_(startTick) {}

void VirtualTickSource::framePresented() {
    // At 60 fps, three frames add 16, 17 and 17 ticks with remainders 40, 20 and 0, giving exactly
    // 50.
    remainder_ += 1000;
    tick_ += remainder_ / framesPerSecond_;
    remainder_ %= framesPerSecond_;
}

}  // namespace veldrin::platform
