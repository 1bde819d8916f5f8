// The shared rasteriser: corner order, path choice, run splitting, shared edges, flat triangles, wrap-around.
#include "fillers/rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "fillers/draw_triangle_list.h"
#include "fillers/span_runs.h"
#include "image_diff.h"
#include "triangle_cases.h"

namespace veldrin {
namespace {

using testing::CornerSpec;
using testing::TriangleCase;

TEST(CornerOrder, SharedTopRowsBecomeTheFirstTwoCorners) {
    EXPECT_EQ(topCorner(5, 5, 9), 0);  // y0 = y1 < y2: flat top, A = corner 0, B = corner 1
    EXPECT_EQ(topCorner(5, 9, 5), 2);  // y0 = y2 < y1: flat top, A = corner 2, B = corner 0
    EXPECT_EQ(topCorner(9, 5, 5), 1);  // y1 = y2 < y0: A = corner 1, B = corner 2
    // Rows are compared unsigned: a row of -1 counts as the lowest.
    EXPECT_EQ(topCorner(0xFFFFFFFFu, 3, 7), 1);
}

TEST(CornerOrder, TheFirstCornerIsOnTopAndATiedPairComesFirst) {
    const std::uint32_t values[] = {0, 1, 2, 0x80000000u, 0xFFFFFFFFu};
    for (std::uint32_t y0 : values) {
        for (std::uint32_t y1 : values) {
            for (std::uint32_t y2 : values) {
                const std::uint32_t y[3] = {y0, y1, y2};
                const std::int32_t a = topCorner(y0, y1, y2);
                const std::uint32_t top = std::min({y0, y1, y2});
                SCOPED_TRACE(::testing::Message() << y0 << " " << y1 << " " << y2);
                EXPECT_EQ(y[a], top);
                const bool tied = (y0 == top) + (y1 == top) + (y2 == top) >= 2;
                EXPECT_EQ(y[(a + 1) % 3] == top, tied);
                EXPECT_EQ(y[(a + 2) % 3] == top, y0 == y1 && y1 == y2);
            }
        }
    }
}

TEST(PathChoice, SmallTrianglesUpTo15RowsAndColumnsAreAffine) {
    EXPECT_TRUE(takesAffinePath(15, 10, 25, 10));
    EXPECT_FALSE(takesAffinePath(16, 10, 25, 10));
    EXPECT_FALSE(takesAffinePath(15, 10, 26, 10));
    EXPECT_FALSE(takesAffinePath(15, 10, 10, 26));
    EXPECT_FALSE(takesAffinePath(15, 26, 10, 10));
    EXPECT_TRUE(takesAffinePath(0, 0, 0, 0));
}

TEST(RunReciprocal, EveryEntryIsTheFloatReciprocalExceptThirteen) {
    for (int n = 1; n <= kPerspectiveRunLength; ++n) {
        const float correct = 1.0f / static_cast<float>(n);
        EXPECT_EQ(runReciprocal[n], n == 13 ? std::nextafter(correct, 0.0f) : correct) << n;
    }
    EXPECT_EQ(runReciprocal[13], 0.0769230723f);
}

// Records what the span walker hands its stage.
struct RecordingStage {
    struct Run {
        std::int32_t count;
        std::uint32_t u, du, v, dv;
    };
    std::vector<Run> runs;
    void run(std::uint32_t*, std::int32_t count, std::uint32_t u, std::uint32_t du, std::uint32_t v,
             std::uint32_t dv) {
        runs.push_back({count, u, du, v, dv});
    }
};

TEST(PerspectiveSpan, SplitsIntoRunsOf16AndARemainderOf1To16) {
    const struct {
        std::int32_t width;
        std::vector<std::int32_t> runs;
    } cases[] = {{17, {16, 1}}, {32, {16, 16}}, {5, {5}}, {16, {16}}, {1, {1}}, {0, {}}};
    rasteriser::Gradients gradients{};
    gradients.perPixel[rasteriser::kSlotU] = 1000.0f;
    gradients.perPixel[rasteriser::kSlotW] = 0.5f;
    for (const auto& c : cases) {
        RecordingStage stage;
        rasteriser::drawPerspectiveSpan(stage, nullptr, c.width, 0.0f, 0.0f, 1.0f, gradients);
        std::vector<std::int32_t> counts;
        for (const auto& run : stage.runs) {
            counts.push_back(run.count);
        }
        EXPECT_EQ(counts, c.runs) << c.width;
    }
}

TEST(PerspectiveSpan, EachRunRestartsAtTheCeilingOfItsPerspectiveCoordinate) {
    // u' grows by 1000 and w' by 0.5 per pixel: after 16 pixels u = 16000 / 9 = 1777.78.
    rasteriser::Gradients gradients{};
    gradients.perPixel[rasteriser::kSlotU] = 1000.0f;
    gradients.perPixel[rasteriser::kSlotW] = 0.5f;
    RecordingStage stage;
    rasteriser::drawPerspectiveSpan(stage, nullptr, 17, 0.0f, 0.0f, 1.0f, gradients);
    ASSERT_EQ(stage.runs.size(), 2u);
    EXPECT_EQ(stage.runs[0].u, 0u);
    EXPECT_EQ(stage.runs[0].du, 112u);  // ceil(1777.78 / 16)
    EXPECT_EQ(stage.runs[1].u, 1778u);  // not 16 x 112 = 1792: the run restarts from its own coordinate
    EXPECT_EQ(stage.runs[1].du, 12u);   // ceil(17000 / 9.5 - 16000 / 9) = ceil(11.70)
}

// Records the runs of whole spans as the batch set-up queues them: pixels, length, ceilings, light levels.
struct SpanRecorder {
    std::vector<QueuedRun> runs;
    std::uint32_t* cursor = nullptr;
    ShadeSteps shades{};
    void beginSpan(std::uint32_t* pixels, const ShadeSteps& spanShades) {
        cursor = pixels;
        shades = spanShades;
    }
    void run(std::uint32_t*, std::int32_t count, std::uint32_t u, std::uint32_t du, std::uint32_t v,
             std::uint32_t dv) {
        runs.push_back({cursor, count, u, du, v, dv, {shades.value[0], shades.value[1], shades.value[2]}});
        shades.advance(static_cast<std::uint32_t>(count));
        cursor += count;
    }
    void endSpan() {}
};

bool operator==(const QueuedRun& a, const QueuedRun& b) {
    return a.out == b.out && a.count == b.count && a.u == b.u && a.du == b.du && a.v == b.v && a.dv == b.dv &&
           a.shades[0] == b.shades[0] && a.shades[1] == b.shades[1] && a.shades[2] == b.shades[2];
}

// The batch set-up against the spans set up one at a time, lit and unlit: spans of every width a batch
// takes (1, the run boundaries, 256), random left-edge fractions, attributes and gradients, full and
// partial batches; a batch with a coordinate beyond the 32-bit range queues nothing and says so.
TEST(BatchedRows, QueueTheRunsOfTheSpansSetUpOneAtATime) {
    const RowBatchSetup setup = rowBatchSetup();
    if (setup == nullptr) {
        GTEST_SKIP() << "no batch set-up on this processor";
    }
    std::mt19937 random(41);
    std::uniform_real_distribution<float> coordinate(-3.0e6f, 3.0e6f);
    std::uniform_real_distribution<float> depth(0.002f, 1.0f);
    std::uniform_real_distribution<float> shade(-70000.0f, 70000.0f);
    std::vector<std::uint32_t> frame(64 * 1024);
    const std::int32_t widths[] = {1, 2, 15, 16, 17, 31, 32, 33, 100, 200, 255, 256};
    for (int round = 0; round < 40; ++round) {
        const bool lit = round % 2 == 1;
        rasteriser::Gradients gradients{};
        for (float& g : gradients.perPixel) {
            g = coordinate(random) / 300.0f;
        }
        gradients.perPixel[rasteriser::kSlotW] = depth(random) / 4000.0f * (random() % 2 == 0 ? 1.0f : -1.0f);
        for (std::uint32_t& step : gradients.shadeStep) {
            step = random();
        }
        RowBatchGradients batchGradients{};
        std::copy(std::begin(gradients.perPixel), std::end(gradients.perPixel), batchGradients.perPixel);
        std::copy(gradients.shadeStep, gradients.shadeStep + 3, batchGradients.shadeStep);

        PerspectiveRowBatch batch;
        batch.count = 1 + round % kRowsPerBatch;
        SpanRecorder expected;
        for (std::int32_t k = 0; k < batch.count; ++k) {
            batch.pixels[k] = frame.data() + 300 * k + random() % 40;
            batch.width[k] = widths[random() % std::size(widths)];
            batch.runs += (batch.width[k] + 15) / 16;
            batch.leftFraction[k] = static_cast<std::int32_t>(random() % (1u << 20));
            float attributes[kBatchedSlots] = {coordinate(random), coordinate(random), depth(random),
                                               shade(random),      shade(random),      shade(random)};
            if (round == 38) {
                attributes[rasteriser::kSlotU] = 3.0e12f;  // beyond every 32-bit ceiling
            }
            for (std::int32_t s = 0; s < kBatchedSlots; ++s) {
                batch.attributes[s][k] = attributes[s];
            }
            const float prestep = rasteriser::spanPrestep(batch.leftFraction[k]);
            if (lit) {
                rasteriser::drawPerspectiveRow<SpanRecorder, true>(expected, batch.pixels[k], batch.width[k],
                                                                   prestep, attributes, gradients);
            } else {
                rasteriser::drawPerspectiveRow<SpanRecorder, false>(expected, batch.pixels[k], batch.width[k],
                                                                    prestep, attributes, gradients);
            }
        }
        RunQueue queue;
        queue.push(QueuedRun{nullptr, 7, 1, 2, 3, 4, {5, 6, 7}});  // queued earlier: stays first
        const bool exact = setup(batch, batchGradients, lit, queue);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        if (round == 38) {
            EXPECT_FALSE(exact);
            EXPECT_EQ(queue.count, 1);
            continue;
        }
        ASSERT_TRUE(exact);
        ASSERT_EQ(queue.count, 1 + static_cast<std::int32_t>(expected.runs.size()));
        ASSERT_EQ(queue.count, 1 + batch.runs);
        EXPECT_EQ(queue.at(0).count, 7);
        // The same runs, in whatever order: each run's first pixel is its own.
        std::vector<QueuedRun> got;
        for (std::int32_t i = 1; i < queue.count; ++i) {
            got.push_back(queue.at(i));
            if (!lit) {
                std::fill(std::begin(got.back().shades), std::end(got.back().shades), 0u);
            }
        }
        std::vector<QueuedRun> want = expected.runs;
        for (QueuedRun& run : want) {
            if (!lit) {
                std::fill(std::begin(run.shades), std::end(run.shades), 0u);
            }
        }
        auto byFirstPixel = [](const QueuedRun& a, const QueuedRun& b) { return a.out < b.out; };
        std::sort(got.begin(), got.end(), byFirstPixel);
        std::sort(want.begin(), want.end(), byFirstPixel);
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_TRUE(got[i] == want[i]) << "run at pixel " << (want[i].out - frame.data());
        }
    }
}

std::vector<std::uint32_t> draw(const TriangleCase& c, std::vector<std::uint32_t> frame, std::int32_t width) {
    ShadingTables tables;
    buildShadingTables(tables);
    const DrawEntry entry = makeDrawEntry(0.0f, const_cast<FillTriangle*>(&c.triangle));
    DrawTriangleList(tables, &entry, 1, frame.data(), width);
    return frame;
}

TEST(Fillers, ATriangleOnOneRowDrawsNothing) {
    std::vector<std::uint32_t> texture(kTexturePageTexels, 0xFFFFFF);
    std::vector<std::uint16_t> bumps(kTexturePageTexels, 0x8080);
    const std::vector<std::uint32_t> frame(64 * 32, 0x123456);
    for (std::int32_t type = 0; type < kFillerTypeCount; ++type) {
        // screenRow 10 for all: y in (9, 10]
        const TriangleCase c(type,
                             {{{2.0f, 9.5f, 1, 0, 0, 65535, 32768, 32768},
                               {40.0f, 9.1f, 1, 0, 0, 65535, 32768, 32768},
                               {20.0f, 10.0f, 1, 0, 0, 65535, 32768, 32768}}},
                             texture.data(), bumps.data());
        EXPECT_EQ(draw(c, frame, 64), frame) << type;
    }
}

// Three corners on one line spanning rows: the widest row has zero width and the gradients are infinite.
// Such a triangle draws at most rounding slivers, all within its bounding box.
TEST(Fillers, ACollinearTriangleStaysWithinItsBoundingBox) {
    std::vector<std::uint32_t> texture(kTexturePageTexels, 0xFFFFFF);
    std::vector<std::uint16_t> bumps(kTexturePageTexels, 0x8080);
    const std::vector<std::uint32_t> frame(64 * 40, 0x123456);
    const float lines[][6] = {{10.0f, 2.0f, 30.0f, 22.0f, 20.0f, 12.0f},     // middle corner on the line
                              {10.5f, 2.5f, 30.5f, 30.5f, 20.5f, 16.5f},     // corners inside pixels
                              {40.0f, 3.25f, 40.0f, 35.75f, 40.0f, 20.0f}};  // vertical
    for (const auto& l : lines) {
        for (std::int32_t type = 0; type < kFillerTypeCount; ++type) {
            const TriangleCase c(type,
                                 {{{l[0], l[1], 0.5f, 1e6f, 2e6f, 100, 200, 300},
                                   {l[2], l[3], 0.25f, 3e6f, 1e6f, 30000, 40000, 50000},
                                   {l[4], l[5], 0.125f, 5e6f, 7e6f, 60000, 60000, 60000}}},
                                 texture.data(), bumps.data());
            const auto drawn = draw(c, frame, 64);
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const bool inside =
                        x >= std::min({l[0], l[2], l[4]}) - 1 && x <= std::max({l[0], l[2], l[4]}) &&
                        y >= std::min({l[1], l[3], l[5]}) - 1 && y <= std::max({l[1], l[3], l[5]});
                    if (!inside) {
                        ASSERT_EQ(drawn[y * 64 + x], 0x123456u) << x << ", " << y << " type " << type;
                    }
                }
            }
        }
    }
}

// Texel at column c, row r holds r << 8 | c, so a pixel tells where it was sampled.
std::vector<std::uint32_t> coordinateTexture() {
    std::vector<std::uint32_t> texture(kTexturePageTexels);
    for (std::uint32_t row = 0; row < 256; ++row) {
        for (std::uint32_t column = 0; column < 256; ++column) {
            texture[pageOffset(row, column)] = row << 8 | column;
        }
    }
    return texture;
}

TEST(Fillers, TextureCoordinatesWrapAt256Texels) {
    const auto texture = coordinateTexture();
    const float u = 300.5f * 65536.0f;  // column 44
    const float v = 7.5f * 65536.0f;
    const TriangleCase c(0,
                         {{{1.0f, 1.0f, 0.5f, u, v}, {60.0f, 1.0f, 0.5f, u, v}, {30.0f, 30.0f, 0.5f, u, v}}},
                         texture.data(), nullptr);
    const auto frame = draw(c, std::vector<std::uint32_t>(64 * 32, 0xFF000000u), 64);
    int drawn = 0;
    for (std::uint32_t pixel : frame) {
        if (pixel != 0xFF000000u) {
            EXPECT_EQ(pixel, 7u << 8 | 44u);
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 500);
}

TEST(Fillers, ACoordinatePast255ContinuesAtColumn0OfTheSameRow) {
    const auto texture = coordinateTexture();
    // u runs from texel 250 at x = 0 to 270 at x = 20 (one texel per pixel), v stays in row 3.
    const float v = 3.5f * 65536.0f;
    for (float invDepth : {1.0f, 0.25f}) {
        const TriangleCase c(0,
                             {{{0.5f, 0.5f, invDepth, 250.0f * 65536, v},
                               {20.5f, 0.5f, invDepth, 270.0f * 65536, v},
                               {0.5f, 20.5f, invDepth, 250.0f * 65536, v}}},
                             texture.data(), nullptr);
        const auto frame = draw(c, std::vector<std::uint32_t>(32 * 32, 0xFF000000u), 32);
        // Row 0 is sampled at y = 1, columns from 0.
        std::vector<std::uint32_t> columns;
        for (int x = 0; x < 32 && frame[x] != 0xFF000000u; ++x) {
            EXPECT_EQ(frame[x] >> 8, 3u) << x;
            columns.push_back(frame[x] & 0xFF);
        }
        ASSERT_GE(columns.size(), 15u);
        EXPECT_EQ(columns[4], 254u);  // sampled at x = 5: u = 255 texels minus rounding
        EXPECT_EQ(columns[6], 0u);
        for (std::size_t i = 1; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i], (columns[i - 1] + 1) % 256) << i;
        }
    }
}

// Two triangles sharing an edge, both drawn half-transparent over black: a pixel drawn once turns 0x404040,
// twice 0x606060. Every pixel of the pair must be drawn once, and every row of the convex pair be one run.
TEST(Fillers, TrianglesSharingAnEdgeBlendEveryPixelOnce) {
    constexpr std::int32_t kWidth = 200;
    constexpr std::int32_t kHeight = 150;
    const std::vector<std::uint32_t> texture(kTexturePageTexels, 0x808080);
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int pair = 0; pair < 1500; ++pair) {
        // A convex quadrilateral: four clockwise points on an ellipse (rows grow downward).
        const float cx = 20.0f + unit(random) * (kWidth - 40);
        const float cy = 20.0f + unit(random) * (kHeight - 40);
        // small and large pairs, wide and tall ones
        const float rx = 1.0f + unit(random) * (pair % 3 == 0 ? 95.0f : 12.0f);
        const float ry = 1.0f + unit(random) * (pair % 2 == 0 ? 70.0f : 12.0f);
        std::vector<float> angles(4);
        for (auto& a : angles) {
            a = unit(random) * 6.2831853f;
        }
        std::sort(angles.begin(), angles.end());
        CornerSpec p[4];
        for (int k = 0; k < 4; ++k) {
            p[k] = {std::clamp(cx + rx * std::cos(angles[k]), 0.01f, float(kWidth)),
                    std::clamp(cy + ry * std::sin(angles[k]), 0.01f, float(kHeight)), 0.1f + unit(random),
                    unit(random) * 8e6f, unit(random) * 8e6f};
        }
        const std::uint32_t* page = texture.data();
        TriangleCase first(2, {{p[0], p[1], p[2]}}, page, nullptr);
        TriangleCase second(2, {{p[0], p[2], p[3]}}, page, nullptr);
        // The second triangle uses the first one's vertices on the shared edge.
        second.corners[0].vertex = first.corners[0].vertex;
        second.corners[1].vertex = first.corners[2].vertex;
        ShadingTables tables;
        std::vector<std::uint32_t> frame(kWidth * kHeight, 0);
        const DrawEntry entries[2] = {makeDrawEntry(0.0f, &first.triangle),
                                      makeDrawEntry(0.0f, &second.triangle)};
        DrawTriangleList(tables, entries, 2, frame.data(), kWidth);
        SCOPED_TRACE(::testing::Message() << "pair " << pair << "\n"
                                          << first.pasteReady() << "\n"
                                          << second.pasteReady());
        for (std::int32_t y = 0; y < kHeight; ++y) {
            int runs = 0;
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const std::uint32_t pixel = frame[y * kWidth + x];
                ASSERT_TRUE(pixel == 0 || pixel == 0x404040)
                    << "pixel (" << x << ", " << y << ") drawn twice";
                if (pixel != 0 && (x == 0 || frame[y * kWidth + x - 1] == 0)) {
                    ++runs;
                }
            }
            ASSERT_LE(runs, 1) << "a gap in row " << y;
        }
    }
}

}  // namespace
}  // namespace veldrin
