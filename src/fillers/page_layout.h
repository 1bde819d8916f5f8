// Where a texel of a 256 x 256 page lives in memory: pages are stored in tiles of 4 x 4 texels.
//
// A tile of 32-bit texels is 64 bytes, one cache line when the page is aligned, and the tiles follow each
// other row by row. A span walks its page in whatever direction the surface lies on the screen; row by row
// storage gives it a new cache line at every texel when that direction is down the page, tiles at every
// fourth texel in any direction. Bump pages, indexed like their textures, are stored the same way.
#pragma once

#include <cstdint>

namespace veldrin {

inline constexpr std::uint32_t kPageSide = 256;

// The offset's two halves: the row picks the tile row (bits 10..15) and the row inside the tile (bits 2..3),
// the column the tile (bits 4..9) and the column inside it (bits 0..1). Both are taken modulo 256.
inline constexpr std::uint32_t pageRowBits(std::uint32_t row) {
    return ((row & 0xFCu) << 8) | ((row & 0x3u) << 2);
}
inline constexpr std::uint32_t pageColumnBits(std::uint32_t column) {
    return ((column & 0xFCu) << 2) | (column & 0x3u);
}

// Offset of the texel at (row, column) in a page, each taken modulo 256.
inline constexpr std::uint32_t pageOffset(std::uint32_t row, std::uint32_t column) {
    return pageRowBits(row) | pageColumnBits(column);
}

// The same halves taken straight from 16.16 coordinates, whose bits 16..23 are the row or column.
inline constexpr std::uint32_t coordinateRowBits(std::uint32_t v) {
    return ((v >> 8) & 0xFC00u) | ((v >> 14) & 0x000Cu);
}
inline constexpr std::uint32_t coordinateColumnBits(std::uint32_t u) {
    return ((u >> 14) & 0x03F0u) | ((u >> 16) & 0x0003u);
}

// Stores a row-major 256 x 256 picture (`rows`, row after row) as a page.
template <class Texel>
void storeAsPage(const Texel* rows, Texel* page) {
    for (std::uint32_t row = 0; row < kPageSide; ++row) {
        for (std::uint32_t column = 0; column < kPageSide; ++column) {
            page[pageOffset(row, column)] = rows[row * kPageSide + column];
        }
    }
}

}  // namespace veldrin
