// The exact texture coordinates at the ends of a perspective span's blocks of 16 pixels.
#pragma once

#include <cstdint>

#include "shell/rounding.h"

namespace veldrin {

// Pixels in a block of a perspective row, and the fewest pixels left for which one more block is made.
inline constexpr std::int32_t kPerspectiveBlock = 16;
inline constexpr std::int32_t kPerspectiveMinimum = 24;

// A perspective row: its ends' screen x and view z, and the coordinates u and v exact at both ends.
struct PerspectiveRow {
    float xLeft, xRight;
    float zLeft, zRight;
    float uLeft, uRight;
    float vLeft, vRight;
};

// For the `blocks` blocks that start at pixel x, x + 16, ...: the coordinates (8.8, rounded up) where each
// block ends, at the fraction s of the way along the row that the block's end has in view space.
inline void perspectiveBlockEnds(const PerspectiveRow& row, std::int32_t x, std::int32_t blocks,
                                 std::int32_t* uEnd, std::int32_t* vEnd) {
    for (std::int32_t k = 0; k < blocks; ++k) {
        const auto blockEnd = static_cast<float>(x + kPerspectiveBlock * (k + 1));
        const float s =
            (blockEnd * row.zLeft - row.xLeft * row.zLeft) /
            ((row.xRight * row.zRight - row.xLeft * row.zLeft) - blockEnd * (row.zRight - row.zLeft));
        uEnd[k] = ceilFloatToInt(row.uLeft + s * (row.uRight - row.uLeft));
        vEnd[k] = ceilFloatToInt(row.vLeft + s * (row.vRight - row.vLeft));
    }
}

}  // namespace veldrin
