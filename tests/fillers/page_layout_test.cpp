// The pages' tiled layout: every texel has an offset of its own, a tile is one cache line, and coordinates
// find the texel of their row and column.
#include "fillers/page_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fillers/texel_coordinates.h"

namespace veldrin {
namespace {

TEST(PageLayout, EveryTexelHasItsOwnOffsetAndEachTileIsOneCacheLine) {
    std::vector<int> uses(kPageSide * kPageSide, 0);
    for (std::uint32_t row = 0; row < kPageSide; ++row) {
        for (std::uint32_t column = 0; column < kPageSide; ++column) {
            const std::uint32_t offset = pageOffset(row, column);
            ASSERT_LT(offset, uses.size());
            ++uses[offset];
            // 16 texels of 4 bytes: the tile's texels share the 64-byte line of its top-left one.
            const std::uint32_t tileStart = pageOffset(row & ~3u, column & ~3u);
            ASSERT_EQ(tileStart % 16, 0u);
            ASSERT_EQ(offset / 16, tileStart / 16) << "row " << row << " column " << column;
        }
    }
    for (int count : uses) {
        ASSERT_EQ(count, 1);
    }
    EXPECT_EQ(pageOffset(256 + 5, 512 + 9), pageOffset(5, 9));  // both taken modulo 256
}

TEST(PageLayout, CoordinatesFindTheirRowAndColumnWhateverTheFractionAndHighBits) {
    std::mt19937 random(7);
    for (std::uint32_t row = 0; row < kPageSide; ++row) {
        for (std::uint32_t column = 0; column < kPageSide; ++column) {
            const std::uint32_t u = (random() & 0xFF00FFFFu) | column << 16;
            const std::uint32_t v = (random() & 0xFF00FFFFu) | row << 16;
            ASSERT_EQ(texelIndex(u, v), pageOffset(row, column)) << std::hex << "u " << u << " v " << v;
        }
    }
}

TEST(PageLayout, StoringAPictureAsAPageKeepsEachTexelAtItsRowAndColumn) {
    std::vector<std::uint32_t> rows(kPageSide * kPageSide);
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        rows[i] = i;
    }
    std::vector<std::uint32_t> page(rows.size(), 0);
    storeAsPage(rows.data(), page.data());
    for (std::uint32_t row = 0; row < kPageSide; ++row) {
        for (std::uint32_t column = 0; column < kPageSide; ++column) {
            ASSERT_EQ(page[pageOffset(row, column)], row * kPageSide + column);
        }
    }
}

}  // namespace
}  // namespace veldrin
