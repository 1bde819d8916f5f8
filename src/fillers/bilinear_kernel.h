// The filtered fillers' texel kernel: four texels blended with 3-bit weights in packed integer arithmetic.
#pragma once

#include <cstdint>

#include "fillers/texel_coordinates.h"

namespace veldrin {

// Weights are the top three bits of a 16-bit coordinate fraction: k / 8, k = 0..7.
inline constexpr std::uint32_t kFilterWeightShift = 13;
inline constexpr std::uint32_t kFilterWeightOne = 8;

// Blends two pixels with weight k / 8 for the second, every channel rounded down, on whole words:
// the high five bits and the low three bits of each byte are blended apart so that no sum crosses into
// its neighbour byte, then the low sum's whole eighths are added to the high sum. The result is the
// blended pixel shifted left by 3 (its top byte loses its upper bits). (8 - k) x X + k x Y is formed as
// 8 X + k (Y - X): modulo 2^32 the same sum, with one multiplication.
inline constexpr std::uint32_t filterRowBlend(std::uint32_t x, std::uint32_t y, std::uint32_t k) {
    constexpr std::uint32_t kHigh = 0xF8F8F8F8u;  // [hhhhh000] per byte
    constexpr std::uint32_t kLow = 0x07070707u;   // [00000lll] per byte
    const std::uint32_t xHigh = x & kHigh;
    const std::uint32_t xLow = x & kLow;
    const std::uint32_t high = xHigh * kFilterWeightOne + ((y & kHigh) - xHigh) * k;
    const std::uint32_t low = xLow * kFilterWeightOne + ((y & kLow) - xLow) * k;
    return high + (low & kHigh);
}

// The same blend on two row blends (pixels already shifted left by 3): each channel's high five bits sit
// in bits 6..7 of its byte and 0..2 of the next, its low three bits in bits 3..5. The result is the final
// pixel shifted left by 6.
inline constexpr std::uint32_t filterColumnBlend(std::uint32_t x, std::uint32_t y, std::uint32_t k) {
    constexpr std::uint32_t kHigh = 0xC7C7C7C7u;  // [hh000hhh] per byte
    constexpr std::uint32_t kLow = 0x38383838u;   // [00lll000] per byte
    const std::uint32_t xHigh = x & kHigh;
    const std::uint32_t xLow = x & kLow;
    const std::uint32_t high = xHigh * kFilterWeightOne + ((y & kHigh) - xHigh) * k;
    const std::uint32_t low = xLow * kFilterWeightOne + ((y & kLow) - xLow) * k;
    return high + (low & kHigh);
}

// The bilinear texel at 16.16 coordinates (u, v): A at (column, row), B right of it, C below it, D
// diagonal, neighbours wrapping at 256. Each colour byte is
//   floor(((8 - w) x floor(((8 - h) A + h B) / 8) + w x floor(((8 - h) C + h D) / 8)) / 8)
// with h and w the top three fraction bits of u and v; the top byte is 0 when the texels' top bytes are.
inline std::uint32_t filteredTexel(const std::uint32_t* texture, std::uint32_t u, std::uint32_t v) {
    constexpr std::uint32_t kOneTexel = 1u << 16;
    const std::uint32_t row = coordinateRowBits(v);
    const std::uint32_t nextRow = coordinateRowBits(v + kOneTexel);
    const std::uint32_t column = coordinateColumnBits(u);
    const std::uint32_t nextColumn = coordinateColumnBits(u + kOneTexel);
    const std::uint32_t h = (u & 0xFFFFu) >> kFilterWeightShift;
    const std::uint32_t w = (v & 0xFFFFu) >> kFilterWeightShift;
    const std::uint32_t top = filterRowBlend(texture[row | column], texture[row | nextColumn], h);
    const std::uint32_t bottom = filterRowBlend(texture[nextRow | column], texture[nextRow | nextColumn], h);
    return filterColumnBlend(top, bottom, w) >> 6;
}

}  // namespace veldrin
