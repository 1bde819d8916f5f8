// A beam strip's line of glow, with every kernel set this processor runs, against the plain per-pixel rule,
// clamp and all.
#include "scene/beam_glow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scene/span_kernels.h"

namespace veldrin {
namespace {

// Random frames, marks, profiles, starts and steps (small ones as strips make them, ones that run
// out of the profile at either end, and any word at all), along rows and down columns of frames of
// odd and large widths.
TEST(BeamGlow, LineMatchesThePerPixelRule) {
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(4242);
        std::vector<int> counts;
        for (int n = 0; n <= 24; ++n) {
            counts.push_back(n);
        }
        for (int n : {63, 199, 601, 1199, 1600}) {
            counts.push_back(n);
        }
        for (const int width : {17, 801, 1600}) {
            const int height = 1200;
            std::vector<std::uint32_t> frame(std::size_t(width) * height);
            for (std::uint32_t& p : frame) {
                p = random();
            }
            // The reference works on its own copy; the two must agree everywhere.
            std::vector<std::uint32_t> expected = frame;
            for (int round = 0; round < 12; ++round) {
                std::uint8_t marks[256];
                for (std::uint8_t& m : marks) {
                    m = random() % 2 == 0 ? 0 : 0xFF;
                }
                std::uint8_t glow[kBeamProfileColumns + 1] = {};
                for (int c = 0; c < kBeamProfileColumns; ++c) {
                    glow[c] = static_cast<std::uint8_t>(random());
                }
                for (const bool downColumns : {false, true}) {
                    const std::size_t stride = downColumns ? std::size_t(width) * 4 : 4;
                    const int room = downColumns ? height : width;
                    // All the lines of a direction go to the kernel as one batch (two may share a line).
                    std::vector<GlowLine> lines;
                    for (const int wanted : counts) {
                        const int count = std::min(wanted, room);
                        const int line = static_cast<int>(random() % (downColumns ? width : height));
                        const std::size_t origin =
                            downColumns ? std::size_t(line) : std::size_t(line) * width;
                        std::uint32_t cross = random() % 4096;
                        std::uint32_t step = random() % 64 - 32;
                        if (round % 3 == 1) {
                            cross = random() % 8192 - 2048;  // leaves the profile at one end or both
                            step = random() % 512 - 256;
                        } else if (round % 3 == 2) {
                            cross = random();
                            step = random();
                        }
                        lines.push_back(GlowLine{origin * 4, count, cross, step});
                        for (int i = 0; i < count; ++i) {
                            std::uint32_t& p = expected[origin + std::size_t(i) * (stride / 4)];
                            const std::int32_t column =
                                static_cast<std::int32_t>(cross + std::uint32_t(i) * step) >> 8;
                            const std::uint8_t add =
                                column >= 0 && column < kBeamProfileColumns ? glow[column] : 0;
                            if (marks[pixelId(p)] != 0) {
                                p = withLight(p, static_cast<std::uint8_t>(pixelLight(p) + add));
                            }
                        }
                    }
                    kernels.glowLines(reinterpret_cast<std::uint8_t*>(frame.data()), stride, lines.data(),
                                      static_cast<std::int32_t>(lines.size()), glow, marks);
                    for (const GlowLine& line : lines) {
                        for (int i = 0; i < line.count; ++i) {
                            const std::size_t at = line.offset / 4 + std::size_t(i) * (stride / 4);
                            ASSERT_EQ(frame[at], expected[at])
                                << "width " << width << " count " << line.count << " pixel " << i
                                << " columns " << downColumns << " cross " << line.cross << " step "
                                << line.step;
                        }
                    }
                }
                // Nothing outside the lines was touched.
                ASSERT_TRUE(frame == expected) << "width " << width << " round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace veldrin
