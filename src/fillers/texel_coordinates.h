// The span's texture coordinates: 16.16 words whose bits 16..23 pick the texel, wrapping at 256.
#pragma once

#include <cstdint>

#include "fillers/fill_records.h"
#include "fillers/page_layout.h"

namespace veldrin {

// Offset of the texel at coordinates (u, v) in a page (page_layout.h), column and row each taken modulo 256.
// Stepping the coordinates as 32-bit words that wrap gives the same low 24 bits as the 8.16 add-with-carry
// that a page's wrap-around needs, so textures tile in both directions.
inline constexpr std::uint32_t texelIndex(std::uint32_t u, std::uint32_t v) {
    return coordinateRowBits(v) | coordinateColumnBits(u);
}

// Average of two pixels, each channel rounded down: the half-transparent fillers' blend.
inline constexpr std::uint32_t averagePixels(std::uint32_t a, std::uint32_t b) {
    return ((a & 0xFEFEFEFEu) >> 1) + ((b & 0xFEFEFEFEu) >> 1);
}

}  // namespace veldrin
