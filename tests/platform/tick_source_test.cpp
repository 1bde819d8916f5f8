// The virtual clock: exact frame periods without drift, sleeps, and 32-bit wrap-around.
#include "platform/tick_source.h"

#include <gtest/gtest.h>

namespace veldrin::platform {
namespace {

TEST(VirtualTickSource, FramePeriodsAccumulateWithoutDrift) {
    struct Case {
        std::uint32_t fps;
        int frames;
        std::uint32_t expectedTick;
    };
    // 1000/60 = 16.67 ms: 60 frames are exactly one second, 3 frames 50 ms.
    for (const Case c : {Case{60, 60, 1000}, Case{60, 3, 50}, Case{60, 1, 16}, Case{7, 7000, 1'000'000},
                         Case{1000, 5, 5}, Case{30, 1, 33}}) {
        VirtualTickSource ticks(c.fps);
        for (int i = 0; i < c.frames; ++i) {
            ticks.framePresented();
        }
        EXPECT_EQ(ticks.now(), c.expectedTick) << c.fps << " fps, " << c.frames << " frames";
    }
}

TEST(VirtualTickSource, SleepsAdvanceByTheRequestedTimeAndTheCounterWraps) {
    VirtualTickSource ticks(50, 0xFFFFFFF0u);
    const std::uint32_t start = ticks.now();
    ticks.sleep(10);
    ticks.framePresented();       // 20 ms
    EXPECT_EQ(ticks.now(), 14u);  // wrapped past 2^32
    EXPECT_EQ(ticks.now() - start, 30u);
    ticks.sleep(0);
    EXPECT_EQ(ticks.now() - start, 30u);
}

}  // namespace
}  // namespace veldrin::platform
