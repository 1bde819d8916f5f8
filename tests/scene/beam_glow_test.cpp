// A beam strip's line of glow, with every kernel set this processor runs, against the plain per-pixel rule,
// clamp and all.
#include "scene/beam_glow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "scene/beam_lines.h"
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

// Reciprocals as the frame's table holds them, for spans up to 40 pixels: longer ones divide.
struct ReciprocalTable {
    ReciprocalTable() {
        values[0] = 0.0f;
        for (int n = 1; n < 41; ++n) {
            values[n] = 1.0f / static_cast<float>(n);
        }
    }
    float values[41];
};

TEST(BeamLines, ALineCoversItsSpanInsideTheFrameWithItsProfileSteppedFromTheFirstSide) {
    const ReciprocalTable table;
    const BeamLineLayout layout{3200, 4, 800, table.values, 41};
    struct Case {
        float xA, valueA, xB, valueB;
        bool drawn;
        GlowLine expected;
    };
    const Case cases[] = {
        // columns 10 .. 19 (ceil 9.5 = 10, ceil 19.2 = 20), cross 100 stepping ceil(200 / 10) = 20
        {9.5f, 100.0f, 19.2f, 300.0f, true, {7 * 3200 + 10 * 4, 10, 100, 20}},
        // the same sides the other way round
        {19.2f, 300.0f, 9.5f, 100.0f, true, {7 * 3200 + 10 * 4, 10, 100, 20}},
        // starting 5 pixels left of the frame: they are skipped, the cross moves on by 5 steps
        {-5.0f, 0.0f, 5.0f, 100.0f, true, {7 * 3200, 5, 50, 10}},
        // running past the frame's right edge: cut at 800
        {795.0f, 0.0f, 805.0f, 100.0f, true, {7 * 3200 + 795 * 4, 5, 0, 10}},
        // a falling profile steps by a negative word, rounded up
        {0.0f, 100.0f, 3.0f, 0.0f, true, {7 * 3200, 3, 100, static_cast<std::uint32_t>(-33)}},
        // 60 pixels: past the table, 1 / 60 divided out
        {0.0f, 0.0f, 60.0f, 60.0f, true, {7 * 3200, 60, 0, 1}},
        // no pixel: the sides round to the same column, or the span lies wholly off the frame
        {3.2f, 0.0f, 3.9f, 100.0f, false, {}},
        {-20.0f, 0.0f, -2.0f, 100.0f, false, {}},
        {810.0f, 0.0f, 900.0f, 100.0f, false, {}},
    };
    for (const Case& c : cases) {
        GlowLine line{};
        ASSERT_EQ(setUpGlowLine(layout, 7, c.xA, c.valueA, c.xB, c.valueB, line), c.drawn)
            << c.xA << " " << c.xB;
        if (c.drawn) {
            EXPECT_EQ(line.offset, c.expected.offset) << c.xA << " " << c.xB;
            EXPECT_EQ(line.count, c.expected.count) << c.xA << " " << c.xB;
            EXPECT_EQ(line.cross, c.expected.cross) << c.xA << " " << c.xB;
            EXPECT_EQ(line.step, c.expected.step) << c.xA << " " << c.xB;
        }
    }
}

// Batches of every size, the lines as strips make them and also ones no vector lane takes exactly (sides
// far off the frame, infinite or not numbers, slopes past the 32-bit range): every kernel set gives the
// lines one at a time would.
TEST(BeamLines, EveryKernelSetSetsUpABatchAsOneLineAtATime) {
    const ReciprocalTable table;
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          3.0e9f,
                          -3.0e9f,
                          2.0e9f,
                          -2.0e9f,
                          2.0e7f,
                          -2.0e7f,
                          1.0e30f};
    for (const SceneSpanKernels& kernels : runnableSceneSpanKernels()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 3000; ++round) {
            const bool steep = round % 2 == 0;
            const BeamLineLayout layout{steep ? 801u * 4 : 4u, steep ? 4u : 801u * 4, steep ? 801 : 601,
                                        table.values, 41};
            BeamLineBatch batch;
            const int count = 1 + round % kBeamLineBatch;
            for (int k = 0; k < count; ++k) {
                float xA = unit(random) * 1000.0f - 100.0f;
                float xB = xA + (unit(random) - 0.3f) * 80.0f;
                float valueA = unit(random) * 4000.0f;
                float valueB = unit(random) * 4000.0f;
                if (round % 5 == 4 && random() % 8 == 0) {
                    float* any[] = {&xA, &xB, &valueA, &valueB};
                    *any[random() % 4] = wild[random() % std::size(wild)];
                }
                if (round % 7 == 6 && random() % 4 == 0) {
                    xB = std::nextafter(xA, 1000.0f);  // a sliver whose slope is huge
                    valueB = valueA + 3.0e9f;
                }
                batch.add(static_cast<std::int32_t>(random() % 600), xA, valueA, xB, valueB);
            }
            GlowLine expected[kBeamLineBatch];
            GlowLine actual[kBeamLineBatch];
            const std::int32_t expectedCount = setUpGlowLines(batch, layout, expected);
            ASSERT_EQ(kernels.glowSetup(batch, layout, actual), expectedCount) << "round " << round;
            for (int k = 0; k < expectedCount; ++k) {
                ASSERT_EQ(actual[k].offset, expected[k].offset) << "round " << round << " line " << k;
                ASSERT_EQ(actual[k].count, expected[k].count) << "round " << round << " line " << k;
                ASSERT_EQ(actual[k].cross, expected[k].cross) << "round " << round << " line " << k;
                ASSERT_EQ(actual[k].step, expected[k].step) << "round " << round << " line " << k;
            }
        }
    }
}

}  // namespace
}  // namespace veldrin
