// The fast fillers against the reference fillers on random triangles of every type, shape and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "fillers/bump_page.h"
#include "fillers/draw_triangle_list.h"
#include "fillers/project_vertices.h"
#include "fillers/shading_tables.h"
#include "fillers/texel_pairs.h"
#include "image_diff.h"
#include "reference_fillers.h"
#include "triangle_cases.h"

namespace veldrin {
namespace {

using testing::CornerSpec;
using testing::TriangleCase;

constexpr std::int32_t kWidth = 192;
constexpr std::int32_t kHeight = 144;

class FillersAgainstReference : public ::testing::Test {
  protected:
    void SetUp() override {
        buildShadingTables(tables_);
        std::mt19937 random(20240611);
        texture_ = testing::randomPixels(random, kTexturePageTexels);
        std::vector<std::uint8_t> heights(kBumpPageEntries);
        for (auto& h : heights) {
            h = static_cast<std::uint8_t>(random() % 96);
        }
        bumps_.resize(kBumpPageEntries);
        slopeMap(heights.data(), bumps_.data());
        frame_ = testing::randomPixels(random, static_cast<std::size_t>(kWidth) * kHeight);
    }

    // Draws the case both ways onto the same random frame; on a difference, reports the case and writes
    // the pictures. Filtered triangles are drawn a second time from the page's texel pairs.
    void expectSame(const TriangleCase& c, const std::string& name) {
        std::vector<std::uint32_t> expected = frame_;
        reference::drawTriangle(tables_, c.triangle, expected.data(), kWidth);
        ASSERT_NO_FATAL_FAILURE(expectDrawn(c, c.triangle, expected, name));
        const bool filtered = c.triangle.type == static_cast<std::int32_t>(FillerType::Filtered) ||
                              c.triangle.type == static_cast<std::int32_t>(FillerType::FilteredHalf);
        if (filtered) {
            FillTriangle fromPairs = c.triangle;
            fromPairs.texelPairs = pairs_.pairsFor(fromPairs.texture);
            ASSERT_NE(fromPairs.texelPairs, nullptr);
            ASSERT_NO_FATAL_FAILURE(expectDrawn(c, fromPairs, expected, name + "-pairs"));
        }
    }

    void expectDrawn(const TriangleCase& c, const FillTriangle& triangle,
                     const std::vector<std::uint32_t>& expected, const std::string& name) {
        std::vector<std::uint32_t> actual = frame_;
        const DrawEntry entry = makeDrawEntry(0.0f, const_cast<FillTriangle*>(&triangle));
        DrawTriangleList(tables_, &entry, 1, actual.data(), kWidth);
        std::string where;
        const std::int64_t differing =
            testing::comparePictures(expected, actual, kWidth, kHeight, name, where);
        ASSERT_EQ(differing, 0) << "pictures in " << where << "-*.png\n" << c.pasteReady();
    }

    ShadingTables tables_;
    std::vector<std::uint32_t> texture_;
    std::vector<std::uint16_t> bumps_;
    std::vector<std::uint32_t> frame_;
    TexelPairPages pairs_;
};

// Random corners: a size class, sometimes shared or whole rows, turned clockwise.
std::array<CornerSpec, 3> randomCorners(std::mt19937& random, std::int32_t type) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float spread = std::array<float, 4>{8.0f, 15.0f, 60.0f, 400.0f}[random() % 4];
    const float cx = 1.0f + unit(random) * (kWidth - 1);
    const float cy = 1.0f + unit(random) * (kHeight - 1);
    std::array<CornerSpec, 3> corners{};
    for (auto& c : corners) {
        c.x = std::clamp(cx + (unit(random) - 0.5f) * spread, 0.001f, static_cast<float>(kWidth));
        c.y = std::clamp(cy + (unit(random) - 0.5f) * spread, 0.001f, static_cast<float>(kHeight));
        c.invDepth = 0.02f + unit(random) * 0.5f;
        c.u = (unit(random) * 700.0f - 200.0f) * 65536.0f;
        c.v = (unit(random) * 700.0f - 200.0f) * 65536.0f;
        if (type == static_cast<std::int32_t>(FillerType::TexturedLit)) {
            // levels mostly inside 0..255, sometimes stepping past it
            c.shade0 = (unit(random) * 300.0f - 20.0f) * 256.0f;
            c.shade1 = unit(random) * 255.0f * 256.0f;
            c.shade2 = unit(random) * 255.0f * 256.0f;
        } else {
            c.shade0 = unit(random) * 100000.0f - 20000.0f;
            c.shade1 = unit(random) * 80000.0f - 8000.0f;
            c.shade2 = unit(random) * 80000.0f - 8000.0f;
        }
    }
    switch (random() % 6) {
        case 0:  // two corners on one row, possibly at different heights within it
            corners[1].y =
                std::min(std::ceil(corners[0].y), static_cast<float>(kHeight)) - unit(random) * 0.9f;
            corners[1].y = std::max(corners[1].y, 0.001f);
            break;
        case 1:  // a corner exactly on a row
            corners[2].y = std::max(1.0f, std::floor(corners[2].y));
            break;
        case 2:  // two corners at the same height
            corners[2].y = corners[0].y;
            break;
        default:
            break;
    }
    const float cross = (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x) -
                        (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y);
    if (cross > 0.0f) {
        std::swap(corners[1], corners[2]);
    }
    // start the cyclic order anywhere
    std::rotate(corners.begin(), corners.begin() + random() % 3, corners.end());
    return corners;
}

// Rows handed on as they are finished: a copy of each, taken when it is reported.
struct RowCopies {
    const std::uint32_t* frame;
    std::vector<std::uint32_t> copy = std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight, 0xDEADBEEFu);
    std::vector<int> reports = std::vector<int>(kHeight, 0);

    FinishedRows hook() {
        return {[](void* context, std::int32_t first, std::int32_t end) {
                    auto& self = *static_cast<RowCopies*>(context);
                    for (std::int32_t row = first; row < end; ++row) {
                        ++self.reports[std::size_t(row)];
                        std::copy_n(self.frame + std::size_t(row) * kWidth, kWidth,
                                    self.copy.begin() + std::ptrdiff_t(row) * kWidth);
                    }
                },
                this, kHeight};
    }
};

// A list of overlapping triangles of every type, half of them blending with what lies below, drawn by
// three workers sharing the rows: the same frame as drawn by one thread, to the bit. Every row is reported
// finished exactly once, with one worker or three, and a copy taken then is the final row.
TEST_F(FillersAgainstReference, WorkersSharingTheRowsDrawTheSameFrame) {
    std::mt19937 random(31);
    std::vector<std::unique_ptr<TriangleCase>> cases;
    std::vector<DrawEntry> entries;
    for (int i = 0; i < 600; ++i) {
        const auto type = static_cast<std::int32_t>(i % kFillerTypeCount);
        cases.push_back(std::make_unique<TriangleCase>(type, randomCorners(random, type), texture_.data(),
                                                       bumps_.data()));
        entries.push_back(makeDrawEntry(0.0f, &cases.back()->triangle));
    }
    std::vector<std::uint32_t> alone = frame_;
    std::vector<std::uint32_t> shared = frame_;
    const auto count = static_cast<std::int32_t>(entries.size());
    RowCopies aloneRows{alone.data()};
    DrawTriangleList(tables_, entries.data(), count, alone.data(), kWidth, nullptr, aloneRows.hook());
    RowWorkers workers(3);
    RowCopies sharedRows{shared.data()};
    DrawTriangleList(tables_, entries.data(), count, shared.data(), kWidth, &workers, sharedRows.hook());
    std::string where;
    ASSERT_EQ(testing::comparePictures(alone, shared, kWidth, kHeight, "shared-rows", where), 0)
        << "pictures in " << where << "-*.png";
    EXPECT_EQ(aloneRows.reports, std::vector<int>(kHeight, 1));
    EXPECT_EQ(sharedRows.reports, std::vector<int>(kHeight, 1));
    EXPECT_EQ(aloneRows.copy, alone);
    EXPECT_EQ(sharedRows.copy, shared);
}

// The rows a draw entry names are what binning the list for workers trusts: a triangle of any type and
// shape must draw no row outside them. A row past 16 bits widens the entry's rows, never cuts them.
TEST_F(FillersAgainstReference, ATriangleDrawsOnlyTheRowsItsDrawEntryNames) {
    std::mt19937 random(5);
    for (int i = 0; i < 1200; ++i) {
        const auto type = static_cast<std::int32_t>(i % kFillerTypeCount);
        const TriangleCase c(type, randomCorners(random, type), texture_.data(), bumps_.data());
        const DrawEntry entry = makeDrawEntry(0.0f, const_cast<FillTriangle*>(&c.triangle));
        std::vector<std::uint32_t> frame(frame_.size(), 0xFF000000u);
        DrawTriangleList(tables_, &entry, 1, frame.data(), kWidth);
        for (std::int32_t row = 0; row < kHeight; ++row) {
            if (row >= entry.firstRow && row <= entry.lastRow) {
                continue;
            }
            const auto first = frame.begin() + static_cast<std::ptrdiff_t>(row) * kWidth;
            ASSERT_TRUE(std::all_of(first, first + kWidth, [](std::uint32_t p) { return p == 0xFF000000u; }))
                << "row " << row << " outside " << entry.firstRow << ".." << entry.lastRow << "\n"
                << c.pasteReady();
        }
    }

    TriangleCase wild(0, randomCorners(random, 0), texture_.data(), bumps_.data());
    wild.vertices[0].screenRow = -70000;
    wild.vertices[1].screenRow = 5;
    wild.vertices[2].screenRow = 70000;
    const DrawEntry wide = makeDrawEntry(0.0f, &wild.triangle);
    EXPECT_EQ(wide.firstRow, INT16_MIN);
    EXPECT_EQ(wide.lastRow, INT16_MAX);
    wild.vertices[0].screenRow = 40000;
    wild.vertices[1].screenRow = 40001;
    wild.vertices[2].screenRow = 40002;
    const DrawEntry below = makeDrawEntry(0.0f, &wild.triangle);
    EXPECT_EQ(below.firstRow, INT16_MAX);
    EXPECT_EQ(below.lastRow, INT16_MAX);
}

// A triangle flat on one row names a first row one below its last. Flat on the row below the deepest any
// other entry names, and at a stripe's start, it reaches past what the bins prepared for every other
// entry: it must draw nothing, and the list must draw as on one thread.
TEST_F(FillersAgainstReference, AFlatTriangleBelowTheDeepestRowIsBinnedAndDrawsNothing) {
    // Corner rows 2, 17 and 17: rows 1 .. 15. Then all three corners on row 17: first row 16, last 15.
    const TriangleCase tall(
        0, {{{10.0f, 1.5f, 0.5f, 0, 0}, {60.0f, 16.5f, 0.5f, 0, 0}, {5.0f, 16.5f, 0.5f, 0, 0}}},
        texture_.data(), bumps_.data());
    const TriangleCase flat(
        0, {{{10.0f, 16.5f, 0.5f, 0, 0}, {60.0f, 16.5f, 0.5f, 0, 0}, {5.0f, 16.2f, 0.5f, 0, 0}}},
        texture_.data(), bumps_.data());
    const DrawEntry entries[] = {makeDrawEntry(0.0f, const_cast<FillTriangle*>(&tall.triangle)),
                                 makeDrawEntry(0.0f, const_cast<FillTriangle*>(&flat.triangle))};
    ASSERT_EQ(entries[0].lastRow, 15);
    ASSERT_EQ(entries[1].firstRow, 16);
    ASSERT_EQ(entries[1].lastRow, 15);
    std::vector<std::uint32_t> alone = frame_;
    std::vector<std::uint32_t> shared = frame_;
    DrawTriangleList(tables_, entries, 2, alone.data(), kWidth);
    RowWorkers workers(2);
    DrawTriangleList(tables_, entries, 2, shared.data(), kWidth, &workers);
    EXPECT_TRUE(alone == shared);
    std::vector<std::uint32_t> flatOnly = frame_;
    DrawTriangleList(tables_, &entries[1], 1, flatOnly.data(), kWidth, &workers);
    EXPECT_TRUE(flatOnly == frame_);
}

TEST_F(FillersAgainstReference, RandomTrianglesOfEveryTypeDrawTheSamePixels) {
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        const auto type = static_cast<std::int32_t>(i % kFillerTypeCount);
        const TriangleCase c(type, randomCorners(random, type), texture_.data(), bumps_.data());
        SCOPED_TRACE(i);
        expectSame(c, "random-" + std::to_string(i));
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Triangles seen through a camera: strong perspective, vertices from ProjectVertices itself.
TEST_F(FillersAgainstReference, ProjectedTrianglesDrawTheSamePixels) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ViewRecord view;
    view.setViewport(kWidth, kHeight, 0, 0, kWidth, kHeight);
    int drawn = 0;
    for (int i = 0; drawn < 600 && i < 5000; ++i) {
        const auto type = static_cast<std::int32_t>(i % kFillerTypeCount);
        std::array<FillVertex, 3> vertices{};
        for (auto& v : vertices) {
            v.objX = unit(random) * 4.0f - 2.0f;
            v.objY = unit(random) * 3.0f - 1.5f;
            v.objZ = 0.5f + unit(random) * 6.0f;
            v.shade0 = unit(random) * 255.0f * 256.0f;
            v.shade1 = unit(random) * 65535.0f;
            v.shade2 = unit(random) * 65535.0f;
        }
        FillVertex* pointers[3] = {&vertices[0], &vertices[1], &vertices[2]};
        ProjectVertices(view, pointers, 3);
        if ((vertices[0].clipFlags | vertices[1].clipFlags | vertices[2].clipFlags) != 0) {
            continue;
        }
        // Rebuild through the case type, keeping the projected values exactly.
        std::array<CornerSpec, 3> corners{};
        for (int k = 0; k < 3; ++k) {
            corners[k] = {vertices[k].screenX / 1048576.0f,
                          vertices[k].screenY,
                          vertices[k].invDepth,
                          unit(random) * 512.0f * 65536.0f,
                          unit(random) * 512.0f * 65536.0f,
                          vertices[k].shade0,
                          vertices[k].shade1,
                          vertices[k].shade2};
        }
        const float cross = (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x) -
                            (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y);
        if (cross > 0.0f) {
            std::swap(corners[1], corners[2]);
        }
        const TriangleCase c(type, corners, texture_.data(), bumps_.data());
        SCOPED_TRACE(i);
        expectSame(c, "projected-" + std::to_string(i));
        if (HasFatalFailure()) {
            return;
        }
        ++drawn;
    }
    EXPECT_EQ(drawn, 600);
}

// Lit spans wider than the row buffers are lit in pieces; the light keeps stepping across them.
TEST_F(FillersAgainstReference, SpansWiderThanTheRowBuffersDrawTheSamePixels) {
    constexpr std::int32_t kWideWidth = 2100;
    constexpr std::int32_t kWideHeight = 24;
    for (std::int32_t type = 0; type < kFillerTypeCount; ++type) {
        const bool bump = type == static_cast<std::int32_t>(FillerType::BumpLit);
        const float s0 = bump ? 30000.0f : 200.0f * 256.0f;
        const TriangleCase c(
            type,
            {{{0.5f, 0.5f, 0.5f, 0.0f, 0.0f, s0, 0.0f, 0.0f},
              {2099.5f, 0.7f, 0.1f, 9e6f, 3e6f, bump ? 60000.0f : 10.0f, 65000.0f, 20000.0f},
              {3.0f, 23.9f, 0.3f, 1e6f, 8e6f, bump ? -100.0f : 90.0f * 256.0f, 9000.0f, 65000.0f}}},
            texture_.data(), bumps_.data());
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWideWidth) * kWideHeight, 0x102030);
        std::vector<std::uint32_t> actual = expected;
        reference::drawTriangle(tables_, c.triangle, expected.data(), kWideWidth);
        const DrawEntry entry = makeDrawEntry(0.0f, const_cast<FillTriangle*>(&c.triangle));
        DrawTriangleList(tables_, &entry, 1, actual.data(), kWideWidth);
        std::string where;
        EXPECT_EQ(testing::comparePictures(expected, actual, kWideWidth, kWideHeight,
                                           "wide-" + std::to_string(type), where),
                  0)
            << where << "\n"
            << c.pasteReady();
        EXPECT_NE(actual[2 * kWideWidth + 1700], 0x102030u) << "the span reaches past the row buffers";
    }
}

}  // namespace
}  // namespace veldrin
