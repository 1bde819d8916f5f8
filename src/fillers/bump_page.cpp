// Height map to bump page conversion.
#include "fillers/bump_page.h"

#include <algorithm>

#include "fillers/page_layout.h"

namespace veldrin {

void slopeMap(const std::uint8_t* heights, std::uint16_t* page) {
    constexpr int kSide = 256;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int here = heights[y * kSide + x];
            // The `% kSide` wraps each neighbour, so at x = 255 the right neighbour is column 0 of
            // the same row.
            const int right = heights[y * kSide + (x + 1) % kSide];
            const int below = heights[((y + 1) % kSide) * kSide + x];
            // Slopes saturate: with here = 200 and right = 40, the sum 40 - 200 + 128 = -32 clamps
            // to 0.
            const int columnByte = std::clamp(right - here + kBumpOffsetBias, 0, 255);
            const int rowByte = std::clamp(below - here + kBumpOffsetBias, 0, 255);
            // Entries go to the page's tiled offset, not y * 256 + x.
            page[pageOffset(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x))] =
                static_cast<std::uint16_t>(columnByte | rowByte << 8);
        }
    }
}

}  // namespace veldrin
