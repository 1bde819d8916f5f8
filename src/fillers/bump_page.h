// Bump pages: the slopes of a 256 x 256 height map, in the entry format BumpLit reads.
#pragma once

#include <cstdint>

namespace veldrin {

inline constexpr std::int32_t kBumpPageEntries = 256 * 256;
inline constexpr std::int32_t kBumpOffsetBias = 128;  // offsets are stored plus 128

// Entry at pageOffset(row, column) (page_layout.h): [row offset + 128 (byte 1)][column offset + 128 (byte
// 0)].
inline constexpr std::int32_t bumpColumnOffset(std::uint16_t entry) {
    return (entry & 0xFF) - kBumpOffsetBias;
}
inline constexpr std::int32_t bumpRowOffset(std::uint16_t entry) {
    return (entry >> 8) - kBumpOffsetBias;
}

// Converts 65536 heights (row-major) into a bump page, stored in the pages' tiled layout: byte 0 = clamp(h(x
// + 1, y) - h(x, y) + 128, 0, 255), byte 1 = clamp(h(x, y + 1) - h(x, y) + 128, 0, 255), neighbours wrapping
// at 256 in both directions.
void slopeMap(const std::uint8_t* heights, std::uint16_t* page);

}  // namespace veldrin
