// The closing part's fillers: clipping against both sides, spans and texture steps, and no write outside the
// image.
#include "erz/erz_fillers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "erz/erz_loader.h"

namespace veldrin::test {
namespace {

using erz::DepthCorner;
using erz::IndexTarget;
using erz::ProjectedCorner;

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kGuard = 64;
constexpr std::uint8_t kGuardByte = 0xAA;

// A 40 x 30 image with guard bytes on both sides, and a texture whose texel is its column.
struct Canvas {
    Canvas()
        : memory(kGuard + kWidth * kHeight + kGuard, kGuardByte), reciprocals(kWidth + 1), texture(65536) {
        std::fill(memory.begin() + kGuard, memory.end() - kGuard, 0);
        erz::buildReciprocals(reciprocals.data(), kWidth);
        for (int i = 0; i < 65536; ++i) {
            texture[i] = static_cast<std::uint8_t>(i & 0xFF);
        }
    }
    IndexTarget target() {
        return IndexTarget{memory.data() + kGuard, kWidth, kHeight, reciprocals.data(),
                           RoundingMode::kUpward};
    }
    std::uint8_t at(int x, int y) const { return memory[kGuard + y * kWidth + x]; }
    bool guardsIntact() const {
        for (int i = 0; i < kGuard; ++i) {
            if (memory[i] != kGuardByte || memory[memory.size() - 1 - i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::uint8_t> memory;
    std::vector<float> reciprocals;
    std::vector<std::uint8_t> texture;
};

// A rectangle from x0 to x1 (rows y0 to y1) whose u runs from u0 to u1 across it, corners
// clockwise from the top left.
std::vector<ProjectedCorner> rectangle(float x0, float x1, float y0, float y1, float u0, float u1) {
    return {{x0, y0, u0, 0.0f}, {x1, y0, u1, 0.0f}, {x1, y1, u1, 0.0f}, {x0, y1, u0, 0.0f}};
}

TEST(ErzFillers, AffineClipAndFillOnBothSides) {
    struct Case {
        float x0, x1;
        int firstColumn, endColumn;  // the columns drawn
    };
    // u grows by 256 per column: texel column (u >> 8) = 100 + x wherever the rectangle is.
    for (const Case& c :
         {Case{-10.0f, 20.0f, 0, 20}, Case{30.0f, 50.0f, 30, 40}, Case{-5.5f, 45.25f, 0, 40}}) {
        Canvas canvas;
        const auto quad =
            rectangle(c.x0, c.x1, 5.0f, 15.0f, (100.0f + c.x0) * 256.0f, (100.0f + c.x1) * 256.0f);
        ProjectedCorner clipped[erz::kMaxClippedCorners];
        const int count = erz::clipAffineX(quad.data(), 4, kWidth, clipped);
        ASSERT_EQ(count, 4);
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(clipped[i].x, 0.0f);
            EXPECT_LE(clipped[i].x, static_cast<float>(kWidth));
            // The crossing carries u linearly interpolated to its x.
            EXPECT_NEAR(clipped[i].u, (100.0f + clipped[i].x) * 256.0f, 0.01f);
        }
        erz::fillAffine(canvas.target(), clipped, count, canvas.texture.data());
        // The left edge's u is rounded up once, then stepped by the span's rounded-up step.
        const float uLeft = (100.0f + static_cast<float>(c.firstColumn)) * 256.0f;
        const float uRight = (100.0f + std::min(c.x1, static_cast<float>(kWidth))) * 256.0f;
        const int n = c.endColumn - c.firstColumn;
        const std::int32_t du = ceilToInt((uRight - uLeft) * canvas.reciprocals[n]);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = y >= 5 && y < 15 && x >= c.firstColumn && x < c.endColumn;
                const int expected = inside ? ((ceilToInt(uLeft) + du * (x - c.firstColumn)) >> 8) & 0xFF : 0;
                ASSERT_EQ(canvas.at(x, y), expected) << "x " << x << " y " << y << " case " << c.x0;
            }
        }
    }
}

TEST(ErzFillers, PolygonsOutsideTheImageDrawNothing) {
    ProjectedCorner clipped[erz::kMaxClippedCorners];
    const auto right = rectangle(40.0f, 60.0f, 5.0f, 15.0f, 0.0f, 256.0f);
    EXPECT_LT(erz::clipAffineX(right.data(), 4, kWidth, clipped), 3);
    const auto left = rectangle(-30.0f, -0.5f, 5.0f, 15.0f, 0.0f, 256.0f);
    EXPECT_LT(erz::clipAffineX(left.data(), 4, kWidth, clipped), 3);
    const DepthCorner far[4] = {{41, 0, 1, 0, 0}, {50, 0, 1, 0, 0}, {50, 9, 1, 0, 0}, {41, 9, 1, 0, 0}};
    DepthCorner depthClipped[erz::kMaxClippedCorners];
    EXPECT_LT(erz::clipDepthX(far, 4, kWidth, depthClipped), 3);
}

TEST(ErzFillers, DepthClipCrossesAtTheWorldPoint) {
    // An edge from screen x -40 at depth 2 to x 60 at depth 4: screen x times depth is linear
    // along the edge in the world, so x = 0 is a quarter of the way along, at depth 2.5.
    const DepthCorner quad[4] = {{-40.0f, 0.0f, 2.0f, 0.0f, 0.0f},
                                 {60.0f, 0.0f, 4.0f, 1000.0f, 0.0f},
                                 {60.0f, 20.0f, 4.0f, 1000.0f, 500.0f},
                                 {-40.0f, 20.0f, 2.0f, 0.0f, 500.0f}};
    DepthCorner clipped[erz::kMaxClippedCorners];
    const int count = erz::clipDepthX(quad, 4, kWidth, clipped);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(clipped[0].x, 0.0f);
    EXPECT_NEAR(clipped[0].z, 2.5f, 1e-5f);
    EXPECT_NEAR(clipped[0].u, 250.0f, 1e-3f);
    // At x = 40 (width): t = 2 x 80 / (240 + 80 - 80) = 2/3, depth 10/3, u 666.67.
    EXPECT_EQ(clipped[1].x, 40.0f);
    EXPECT_NEAR(clipped[1].z, 2.0f + 2.0f * 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(clipped[1].u, 2000.0f / 3.0f, 1e-2f);
    // y is interpolated linearly in x: the top edge stays at 0, the bottom at 20.
    EXPECT_EQ(clipped[2].y, 20.0f);
}

TEST(ErzFillers, PerspectiveSpansAtConstantDepthAreLinear) {
    Canvas canvas;
    // Depth 2 everywhere: the depth-correct parameter is linear, u = 256 per column, so every
    // 16-pixel piece and the last piece step by exactly one texel.
    const DepthCorner quad[4] = {{0.0f, 3.0f, 2.0f, 0.0f, 0.0f},
                                 {40.0f, 3.0f, 2.0f, 10240.0f, 0.0f},
                                 {40.0f, 9.0f, 2.0f, 10240.0f, 0.0f},
                                 {0.0f, 9.0f, 2.0f, 0.0f, 0.0f}};
    DepthCorner clipped[erz::kMaxClippedCorners];
    const int count = erz::clipDepthX(quad, 4, kWidth, clipped);
    erz::fillPerspective(canvas.target(), clipped, count, canvas.texture.data());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(canvas.at(x, y), y >= 3 && y < 9 ? x : 0) << x << "," << y;
        }
    }
}

TEST(ErzFillers, NoCornersWriteOutsideTheImage) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
    std::uniform_real_distribution<float> near(-60.0f, 100.0f);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              3e38f,
                              -0.0f,
                              40.0f,
                              30.0f};
    Canvas canvas;
    for (int round = 0; round < 4000; ++round) {
        auto pick = [&]() {
            const int kind = static_cast<int>(random() % 10);
            return kind == 0 ? specials[random() % 7] : kind < 3 ? wide(random) : near(random);
        };
        ProjectedCorner quad[4];
        DepthCorner depthQuad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i] = {pick(), pick(), pick(), pick()};
            depthQuad[i] = {pick(), pick(), pick(), pick(), pick()};
        }
        ProjectedCorner clipped[erz::kMaxClippedCorners];
        erz::fillAffine(canvas.target(), clipped, erz::clipAffineX(quad, 4, kWidth, clipped),
                        canvas.texture.data());
        erz::fillAffine(canvas.target(), quad, 4, canvas.texture.data());  // unclipped, as no caller does
        DepthCorner depthClipped[erz::kMaxClippedCorners];
        erz::fillPerspective(canvas.target(), depthClipped,
                             erz::clipDepthX(depthQuad, 4, kWidth, depthClipped), canvas.texture.data());
        erz::fillPerspective(canvas.target(), depthQuad, 4, canvas.texture.data());
        ASSERT_TRUE(canvas.guardsIntact()) << "round " << round;
    }
}

}  // namespace
}  // namespace veldrin::test
