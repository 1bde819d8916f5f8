// The bilinear kernel and the lit stages: worked examples, the packed arithmetic against the floor formula,
// and the range rules of the lit light passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "fillers/bilinear_kernel.h"
#include "fillers/lit_stages.h"
#include "fillers/shading_tables.h"
#include "fillers/texel_coordinates.h"
#include "fillers/texel_pairs.h"
#include "fillers/texel_runs.h"
#include "reference_fillers.h"

namespace veldrin {
namespace {

constexpr std::uint32_t texelCoordinate(std::uint32_t texel, std::uint32_t weight) {
    return texel << 16 | weight << kFilterWeightShift;
}

// A run's texel step for a test round: up to two texels a pixel either way, any word, or (every third
// round) under a quarter texel either way, the magnified spans whose texels lie in a few tiles.
std::uint32_t runStep(int round, std::mt19937& random) {
    switch (round % 3) {
        case 0:
            return random() % 0x40000 - 0x20000;
        case 1:
            return random();
        default:
            return random() % 0x8000 - 0x4000;
    }
}

class BilinearKernel : public ::testing::Test {
  protected:
    std::vector<std::uint32_t> texture = std::vector<std::uint32_t>(kTexturePageTexels, 0);
    std::vector<TexelPair> pairs = std::vector<TexelPair>(kTexturePageTexels, 0);
    bool hasPairs = false;
    void set(std::uint32_t column, std::uint32_t row, std::uint32_t pixel) {
        texture[pageOffset(row, column)] = pixel;
    }

    // After the texture changes: its texel pairs, when it takes them.
    void buildPairs() {
        hasPairs = pageTakesTexelPairs(texture.data());
        if (hasPairs) {
            buildTexelPairs(texture.data(), pairs.data());
        }
    }

    // The set's filtered run, and its run from the texel pairs where it has one and the page takes them.
    void expectFilteredRuns(const TexelRunKernels& kernels, int count, std::uint32_t u, std::uint32_t du,
                            std::uint32_t v, std::uint32_t dv) {
        expectFilteredRun(
            [&](std::uint32_t* out) { kernels.filtered(texture.data(), out, count, u, du, v, dv); }, count, u,
            du, v, dv);
        if (kernels.filteredPairs != nullptr && hasPairs) {
            SCOPED_TRACE("from texel pairs");
            expectFilteredRun(
                [&](std::uint32_t* out) { kernels.filteredPairs(pairs.data(), out, count, u, du, v, dv); },
                count, u, du, v, dv);
        }
    }

    // A filtered run against filteredTexel pixel by pixel, in every bit; nothing past the run is written.
    template <class Run>
    void expectFilteredRun(const Run& run, int count, std::uint32_t u, std::uint32_t du, std::uint32_t v,
                           std::uint32_t dv) {
        constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;
        std::vector<std::uint32_t> out(std::size_t(count) + 1, kUntouched);
        run(out.data());
        for (int i = 0; i < count; ++i) {
            const std::uint32_t pu = u + std::uint32_t(i) * du;
            const std::uint32_t pv = v + std::uint32_t(i) * dv;
            ASSERT_EQ(out[std::size_t(i)], filteredTexel(texture.data(), pu, pv))
                << std::hex << "count " << count << " pixel " << i << " u " << pu << " v " << pv;
        }
        ASSERT_EQ(out[std::size_t(count)], kUntouched);
    }
};

TEST_F(BilinearKernel, ZeroFractionsGiveTheTexelItself) {
    std::mt19937 random(3);
    for (auto& t : texture) {
        t = random() & 0xFFFFFF;
    }
    for (std::uint32_t column : {0u, 17u, 255u}) {
        for (std::uint32_t row : {0u, 99u, 255u}) {
            EXPECT_EQ(filteredTexel(texture.data(), column << 16, row << 16),
                      texture[pageOffset(row, column)]);
            // the low 13 fraction bits carry no weight
            EXPECT_EQ(filteredTexel(texture.data(), column << 16 | 0x1FFF, row << 16 | 0x1FFF),
                      texture[pageOffset(row, column)]);
        }
    }
}

TEST_F(BilinearKernel, HalfWeightsBlendInTwoFlooredStages) {
    set(10, 20, 0x0000FF);                                  // A; B, C, D are 0
    EXPECT_EQ(filterRowBlend(0x0000FF, 0, 4) >> 3, 0x7Fu);  // top
    EXPECT_EQ(filteredTexel(texture.data(), texelCoordinate(10, 4), texelCoordinate(20, 4)), 0x3Fu);
}

TEST_F(BilinearKernel, Column255BlendsWithColumn0OfTheSameRow) {
    set(255, 5, 0x000000);
    set(0, 5, 0x808080);
    set(255, 6, 0xFFFFFF);  // C: outside the blend at w = 0
    set(1, 5, 0xFFFFFF);    // not a neighbour
    EXPECT_EQ(filteredTexel(texture.data(), texelCoordinate(255, 4), texelCoordinate(5, 0)), 0x404040u);
    // Row 255 blends with row 0 likewise.
    set(7, 255, 0x0000F0);
    set(7, 0, 0x000010);
    EXPECT_EQ(filteredTexel(texture.data(), texelCoordinate(7, 0), texelCoordinate(255, 4)), 0x80u);
}

// Every weight pair on random pixels: the packed arithmetic gives the floor formula in every colour byte,
// and a zero top byte when the texels' top bytes are zero.
TEST_F(BilinearKernel, PackedArithmeticEqualsTheFloorFormulaForAllWeights) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 400; ++trial) {
        const std::uint32_t column = random() % 256;
        const std::uint32_t row = random() % 256;
        const bool topBytes = trial % 2 == 1;
        for (std::uint32_t dy = 0; dy < 2; ++dy) {
            for (std::uint32_t dx = 0; dx < 2; ++dx) {
                std::uint32_t pixel = random();
                // extremes are where carries would show
                if (trial % 7 == 0) {
                    pixel = (random() % 2) ? 0xFFFFFFFF : 0xF8F8F8F8 | (random() & 0x07070707);
                }
                set((column + dx) % 256, (row + dy) % 256, topBytes ? pixel : pixel & 0xFFFFFF);
            }
        }
        for (std::uint32_t h = 0; h < 8; ++h) {
            for (std::uint32_t w = 0; w < 8; ++w) {
                const std::uint32_t u = texelCoordinate(column, h) | (random() & 0x1FFF);
                const std::uint32_t v = texelCoordinate(row, w) | (random() & 0x1FFF);
                const std::uint32_t packed = filteredTexel(texture.data(), u, v);
                const std::uint32_t floors = reference::bilinearTexel(texture.data(), u, v);
                if (topBytes) {
                    ASSERT_EQ(packed & 0xFFFFFF, floors) << std::hex << "u " << u << " v " << v;
                } else {
                    ASSERT_EQ(packed, floors) << std::hex << "u " << u << " v " << v;
                }
            }
        }
    }
}

// Every kernel set this processor runs (one texel at a time, SSE2, AVX2, AVX-512) against the one-texel
// functions in every bit: random pages with and without top bytes (also mixed within a run), random
// coordinates and steps, runs of every length up to 40 and long ones; nothing past the run is written. Pages
// without top bytes also from their texel pairs.
TEST_F(BilinearKernel, FilteredRunsEqualOneTexelAtATime) {
    for (const TexelRunKernels& kernels : runnableTexelRunKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(11);
        for (int round = 0; round < 60; ++round) {
            for (auto& t : texture) {
                t = random();
                if (round % 3 != 0 || random() % 8 != 0) {
                    t &= 0xFFFFFF;
                }
                if (round % 5 == 0) {
                    t |= 0xF8F8F8 | (random() & 0x070707);
                }
            }
            buildPairs();
            for (int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 40, 63, 64, 65, 256, 801, 1600}) {
                const std::uint32_t u = random(), v = random();
                const std::uint32_t du = runStep(round, random);
                const std::uint32_t dv = runStep(round, random);
                ASSERT_NO_FATAL_FAILURE(expectFilteredRuns(kernels, count, u, du, v, dv))
                    << "round " << round;
            }
        }
    }
}

// Runs that step across the page's last column and row, where a texel's neighbour is the first texel of
// its row or column: slow steps from just before them, in both directions (every third round slow enough
// for a run's texels to lie in a few tiles on both sides of the edge).
TEST_F(BilinearKernel, FilteredRunsWrapAtTheEdgesLikeOneTexelAtATime) {
    for (const TexelRunKernels& kernels : runnableTexelRunKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(19);
        for (int round = 0; round < 40; ++round) {
            for (auto& t : texture) {
                t = random() & (round % 4 == 0 ? 0xFFFFFFFFu : 0xFFFFFFu);
            }
            buildPairs();
            for (int count : {1, 3, 4, 6, 13, 16, 37}) {
                const std::uint32_t u = 0x00F80000u + random() % 0x80000u;
                const std::uint32_t v = round % 2 == 0 ? random() : 0x00F80000u + random() % 0x80000u;
                const std::uint32_t most = round % 3 == 2 ? 0x4000u : 0x18000u;
                const std::uint32_t du = random() % (2 * most) - most;
                const std::uint32_t dv = random() % (2 * most) - most;
                ASSERT_NO_FATAL_FAILURE(expectFilteredRuns(kernels, count, u, du, v, dv))
                    << "round " << round;
            }
        }
    }
}

// A page's texel pairs hold each texel with its right neighbour, the last column's with the first of its row;
// a page with a texel whose top byte is set takes none, and each page is built once.
TEST(TexelPairs, PairEachTexelWithItsRightNeighbourOnlyOnPagesWithoutTopBytes) {
    std::mt19937 random(5);
    std::vector<std::uint32_t> plain(kTexturePageTexels);
    for (auto& t : plain) {
        t = random() & 0xFFFFFFu;
    }
    std::vector<std::uint32_t> topped = plain;
    topped[pageOffset(200, 17)] |= 0x01000000u;

    TexelPairPages pages;
    const TexelPair* pairs = pages.pairsFor(plain.data());
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pages.pairsFor(plain.data()), pairs);
    EXPECT_EQ(pages.pairsFor(topped.data()), nullptr);
    for (const auto& [row, column, right] :
         {std::array<std::uint32_t, 3>{0, 0, 1}, {7, 3, 4}, {7, 255, 0}, {255, 254, 255}, {255, 255, 0}}) {
        EXPECT_EQ(pairs[pageOffset(row, column)],
                  plain[pageOffset(row, column)] | TexelPair{plain[pageOffset(row, right)]} << 32)
            << "row " << row << " column " << column;
    }
}

// The nearest-texel runs against texelIndex one pixel at a time, for every run length up to 40 and long ones,
// with slow and arbitrary steps; nothing past the run is written.
TEST_F(BilinearKernel, NearestRunsEqualOneTexelAtATime) {
    for (const TexelRunKernels& kernels : runnableTexelRunKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(23);
        for (auto& t : texture) {
            t = random();
        }
        for (int round = 0; round < 20; ++round) {
            for (int count = 0; count <= 40; ++count) {
                const std::uint32_t u = random(), v = random();
                const std::uint32_t du = runStep(round, random);
                const std::uint32_t dv = runStep(round, random);
                const int length = count == 40 ? 1601 : count;
                std::vector<std::uint32_t> out(std::size_t(length) + 1, 0x5A5A5A5Au);
                kernels.nearest(texture.data(), out.data(), length, u, du, v, dv);
                for (int i = 0; i < length; ++i) {
                    const std::uint32_t pu = u + std::uint32_t(i) * du;
                    const std::uint32_t pv = v + std::uint32_t(i) * dv;
                    ASSERT_EQ(out[std::size_t(i)], texture[texelIndex(pu, pv)])
                        << "count " << length << " pixel " << i;
                }
                ASSERT_EQ(out[std::size_t(length)], 0x5A5A5A5Au);
            }
        }
    }
}

// Each set's queue kernels against its one-run kernels, run by run: one queue of runs of many lengths (the
// perspective runs of up to 16 pixels, short runs side by side, which may share one vector, longer affine
// pieces) at scattered places of one frame with gaps
// between them, on a page with top bytes and on one that takes texel pairs; the gaps stay untouched.
TEST_F(BilinearKernel, QueuedRunsEqualTheirOneRunKernels) {
    constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;
    for (const TexelRunKernels& kernels : runnableTexelRunKernels()) {
        SCOPED_TRACE(kernels.name);
        std::mt19937 random(29);
        for (const std::uint32_t texelMask : {0xFFFFFFFFu, 0x00FFFFFFu}) {
            for (auto& t : texture) {
                t = random() & texelMask;
            }
            buildPairs();
            std::vector<std::uint32_t> queued(4096, kUntouched);
            std::vector<std::uint32_t> oneByOne(4096, kUntouched);
            RunQueue queue;
            std::size_t place = 0;
            for (int length : {16, 1, 7, 16, 15, 2, 16, 16, 9, 37, 4, 256, 3, 16, 12, 8, 5, 8, 8, 1, 1, 6}) {
                QueuedRun run{nullptr,
                              length,
                              static_cast<std::uint32_t>(random()),
                              runStep(length, random),
                              static_cast<std::uint32_t>(random()),
                              runStep(length + 1, random),
                              {static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                               static_cast<std::uint32_t>(random())}};
                run.out = queued.data() + place;
                queue.push(run);
                place += std::size_t(length) + 1 + random() % 3;
            }
            const std::uint32_t gradients[4] = {0x00000123u, 0xFFFFFE00u,
                                                static_cast<std::uint32_t>(random()), 0};
            auto expectQueue = [&](const char* kernel, auto&& runQueue, auto&& runOne) {
                SCOPED_TRACE(kernel);
                std::fill(queued.begin(), queued.end(), kUntouched);
                std::fill(oneByOne.begin(), oneByOne.end(), kUntouched);
                runQueue();
                for (int k = 0; k < queue.count; ++k) {
                    const QueuedRun run = queue.at(k);
                    runOne(run, oneByOne.data() + (run.out - queued.data()));
                }
                ASSERT_EQ(queued, oneByOne);
            };
            expectQueue(
                "nearest", [&] { kernels.queuedNearest(texture.data(), queue); },
                [&](const QueuedRun& r, std::uint32_t* out) {
                    kernels.nearest(texture.data(), out, r.count, r.u, r.du, r.v, r.dv);
                });
            expectQueue(
                "filtered", [&] { kernels.queuedFiltered(texture.data(), queue); },
                [&](const QueuedRun& r, std::uint32_t* out) {
                    kernels.filtered(texture.data(), out, r.count, r.u, r.du, r.v, r.dv);
                });
            if (kernels.queuedModulated != nullptr) {
                expectQueue(
                    "modulated", [&] { kernels.queuedModulated(texture.data(), queue, gradients); },
                    [&](const QueuedRun& r, std::uint32_t* out) {
                        kernels.modulated(texture.data(), out, r.count, r.u, r.du, r.v, r.dv, r.shades,
                                          gradients);
                    });
            }
            if (kernels.queuedFilteredPairs != nullptr && hasPairs) {
                expectQueue(
                    "from texel pairs", [&] { kernels.queuedFilteredPairs(pairs.data(), queue); },
                    [&](const QueuedRun& r, std::uint32_t* out) {
                        kernels.filteredPairs(pairs.data(), out, r.count, r.u, r.du, r.v, r.dv);
                    });
            }
        }
    }
}

// The nearest texels one pixel at a time.
void nearestTexels(const std::uint32_t* texture, std::uint32_t* out, int count, std::uint32_t u,
                   std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    for (int i = 0; i < count; ++i) {
        out[i] = texture[texelIndex(u + std::uint32_t(i) * du, v + std::uint32_t(i) * dv)];
    }
}

class LitStages : public ::testing::Test {
  protected:
    void SetUp() override { buildShadingTables(tables); }
    ShadingTables tables;
};

ShadeSteps steps(std::int32_t s0, std::int32_t s1, std::int32_t s2, std::int32_t g0, std::int32_t g1,
                 std::int32_t g2) {
    return {{static_cast<std::uint32_t>(s0), static_cast<std::uint32_t>(s1), static_cast<std::uint32_t>(s2)},
            {static_cast<std::uint32_t>(g0), static_cast<std::uint32_t>(g1), static_cast<std::uint32_t>(g2)}};
}

TEST_F(LitStages, TexturedLitLevelsWrapPast255) {
    ShadeSteps shades = steps(255 * 256 + 200, 10 * 256, 0, 100, 256, -256);
    std::uint32_t light[3];
    texturedLitLight(light, 3, shades);
    EXPECT_EQ(light[0], 0xFF0A00u);
    EXPECT_EQ(light[1], 0x000BFFu);  // red 255.78 + 0.39 wraps to 0; blue 0 - 1 wraps to 255
    EXPECT_EQ(light[2], 0x000CFEu);
}

// The light pass against the three levels' integer parts taken one pixel at a time, over random start
// values and gradients (wrapping freely), every run length up to 40 and a long one; the levels it leaves
// are where the next pixel starts.
TEST_F(LitStages, TexturedLitLightEqualsTheLevelsPixelByPixel) {
    std::mt19937 random(29);
    for (int count = 0; count <= 40; ++count) {
        const int length = count == 40 ? 1600 : count;
        ShadeSteps shades;
        for (int k = 0; k < 3; ++k) {
            shades.value[k] = random();
            shades.gradient[k] = count % 2 == 0 ? random() % 2048 - 1024 : random();
        }
        const ShadeSteps start = shades;
        std::vector<std::uint32_t> light(std::size_t(length) + 1, 0x5A5A5A5Au);
        texturedLitLight(light.data(), length, shades);
        for (int i = 0; i < length; ++i) {
            std::uint32_t expected = 0;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t level = start.value[k] + start.gradient[k] * std::uint32_t(i);
                expected |= ((level >> 8) & 0xFF) << (16 - 8 * k);
            }
            ASSERT_EQ(light[std::size_t(i)], expected) << "count " << length << " pixel " << i;
        }
        ASSERT_EQ(light[std::size_t(length)], 0x5A5A5A5Au);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shades.value[k], start.value[k] + start.gradient[k] * std::uint32_t(length));
        }
    }
}

TEST_F(LitStages, CombiningScalesEachChannelByItsOwnLevel) {
    const std::uint32_t texels[1] = {0xFFFFFF};
    const std::uint32_t light[1] = {0xFF8000};
    std::uint32_t out[1];
    combineLit(tables.modulate, texels, light, out, 1);
    EXPECT_EQ(out[0], 0xFF8000u);
    const std::uint32_t texels2[1] = {0x102030};
    combineLit(tables.modulate, texels2, light, out, 1);
    EXPECT_EQ(out[0], 0x101000u);  // trunc(255 x 0x10 / 255), trunc(128 x 0x20 / 255) = 16, 0
}

// The modulate combination in lanes against the table, every bit: random texels and levels (top bytes too),
// the corners of the table, and runs of every length up to 40 and long ones.
TEST_F(LitStages, ModulatedCombinationEqualsTheTable) {
    std::mt19937 random(23);
    for (int count : {0, 1, 3, 4, 5, 8, 13, 16, 17, 40, 255, 801, 1600}) {
        std::vector<std::uint32_t> texels(std::size_t(count) + 1), light(std::size_t(count) + 1);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t corner = i % 4 == 0 ? 0xFFFFFFFFu : (i % 4 == 1 ? 0u : random());
            texels[std::size_t(i)] = i % 3 == 0 ? corner : random();
            light[std::size_t(i)] = i % 5 == 0 ? ~corner : random();
        }
        std::vector<std::uint32_t> expected(std::size_t(count) + 1, 0x77u),
            fast(std::size_t(count) + 1, 0x77u);
        combineLit(tables.modulate, texels.data(), light.data(), expected.data(), count);
        combineModulated(tables.modulate, texels.data(), light.data(), fast.data(), count);
        ASSERT_EQ(fast, expected) << "count " << count;
    }
    // Every level with every channel value, in all three colour bytes.
    std::vector<std::uint32_t> texels(65536), light(65536), expected(65536), fast(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        texels[i] = (i & 0xFF) * 0x010101u;
        light[i] = (i >> 8) * 0x010101u;
    }
    combineLit(tables.modulate, texels.data(), light.data(), expected.data(), 65536);
    combineModulated(tables.modulate, texels.data(), light.data(), fast.data(), 65536);
    ASSERT_EQ(fast, expected);
}

// Each kernel set's one-pass TexturedLit run against the three passes it replaces (nearest texels, the light
// levels, the modulate table), every bit: random pages with top bytes, levels that wrap, runs of every length
// up to 40 and long ones; nothing past the run is written.
TEST_F(LitStages, ModulatedRunsEqualTheThreePasses) {
    std::mt19937 random(31);
    std::vector<std::uint32_t> texture(kTexturePageTexels);
    for (auto& t : texture) {
        t = random();
    }
    for (const TexelRunKernels& kernels : runnableTexelRunKernels()) {
        if (kernels.modulated == nullptr) {
            continue;
        }
        SCOPED_TRACE(kernels.name);
        for (int count = 0; count <= 40; ++count) {
            const int length = count == 40 ? 1600 : count;
            const std::uint32_t u = random(), v = random();
            const std::uint32_t du = runStep(count, random), dv = runStep(count + 1, random);
            ShadeSteps shades;
            for (int k = 0; k < 3; ++k) {
                shades.value[k] = random();
                shades.gradient[k] = count % 2 == 0 ? random() % 2048 - 1024 : random();
            }
            std::vector<std::uint32_t> texels(std::size_t(length) + 1), light(std::size_t(length) + 1);
            std::vector<std::uint32_t> expected(std::size_t(length) + 1, 0x5A5A5A5Au);
            std::vector<std::uint32_t> fast(std::size_t(length) + 1, 0x5A5A5A5Au);
            kernels.modulated(texture.data(), fast.data(), length, u, du, v, dv, shades.value,
                              shades.gradient);
            nearestTexels(texture.data(), texels.data(), length, u, du, v, dv);
            texturedLitLight(light.data(), length, shades);
            combineLit(tables.modulate, texels.data(), light.data(), expected.data(), length);
            ASSERT_EQ(fast, expected) << "count " << length;
        }
    }
}

TEST_F(LitStages, BumpLitIsDarkOutsideItsRange) {
    tables.lightRamp.entries[0] = 0x010203;
    const std::uint16_t flat = 0x8080;
    // range value -1, then 0 (lit), then 65535 (lit), then 65536 (dark); light-map centre
    ShadeSteps shades = steps(-1, 128 * 256, 128 * 256, 1, 0, 0);
    EXPECT_EQ(bumpLitLight(flat, shades, tables.lightMap, tables.lightRamp), 0x010203u);
    shades.step();
    EXPECT_EQ(bumpLitLight(flat, shades, tables.lightMap, tables.lightRamp), tables.lightRamp.at(255));
    shades = steps(65535, 128 * 256, 128 * 256, 1, 0, 0);
    EXPECT_EQ(bumpLitLight(flat, shades, tables.lightMap, tables.lightRamp), tables.lightRamp.at(255));
    shades.step();
    EXPECT_EQ(bumpLitLight(flat, shades, tables.lightMap, tables.lightRamp), 0x010203u);
}

TEST_F(LitStages, BumpLitIsDarkWhereTheDisplacedCoordinateLeavesTheLightMap) {
    tables.lightRamp.entries[0] = 0x010203;
    const std::uint16_t bump = 0x00FF;  // offsets: +127 columns, -128 rows
    // Displaced onto the map's centre (u = v = 128 x 256): full light.
    EXPECT_EQ(bumpLitLight(bump, steps(100, 1 * 256, 256 * 256, 0, 0, 0), tables.lightMap, tables.lightRamp),
              tables.lightRamp.at(255));
    // Displaced to u = 384 x 256 or v = -128 x 256: modulo 256 that would be the bright centre again, but a
    // coordinate off the map is dark.
    EXPECT_EQ(
        bumpLitLight(bump, steps(100, 257 * 256, 256 * 256, 0, 0, 0), tables.lightMap, tables.lightRamp),
        0x010203u);
    EXPECT_EQ(bumpLitLight(bump, steps(100, 1 * 256, 0, 0, 0, 0), tables.lightMap, tables.lightRamp),
              0x010203u);
}

TEST_F(LitStages, BumpLitCombinesThroughTheHighlightTable) {
    const std::uint32_t texels[1] = {0x00FF80};
    const std::uint32_t light[1] = {0x40FFFF};  // a low level acts as the ambient floor of 100
    std::uint32_t out[1];
    combineLit(tables.highlight, texels, light, out, 1);
    EXPECT_EQ(out[0], static_cast<std::uint32_t>(tables.highlight.at(0x40, 0)) << 16 | 0xFFu << 8 |
                          tables.highlight.at(255, 0x80));
    EXPECT_EQ(tables.highlight.at(0x40, 0), 0);
    EXPECT_EQ(tables.highlight.at(255, 0x80), 204);  // trunc(128 + 76.5)
}

}  // namespace
}  // namespace veldrin
