// The scene's colour tables: palette entries under a shade level, and channel whitening by light level.
#pragma once

#include <cstdint>

#include "shell/frame_surface.h"

namespace veldrin {

// Shape: four tables of 256 x 256 32-bit entries (1 MiB together).
//  - shade[shade * 256 + index]: palette entry index with each channel c as min(255, (c * shade) >> 6),
//    packed [0][red][green][blue];
//  - mixRed/mixGreen/mixBlue[light * 256 + c]: min(255, c + (((255 - c) * light) >> 7)), already
//    packed into that channel's place of a frame pixel, so a pixel is the OR of the three.
struct ColourTables {
    std::uint32_t shade[256 * 256];
    std::uint32_t mixRed[256 * 256];
    std::uint32_t mixGreen[256 * 256];
    std::uint32_t mixBlue[256 * 256];

    static std::uint32_t indexOf(std::uint32_t level, std::uint32_t value) { return level * 256 + value; }
    // One scene pixel's frame colour.
    std::uint32_t colourOf(std::uint8_t index, std::uint8_t shadeLevel, std::uint8_t light) const {
        const std::uint32_t c = shade[indexOf(shadeLevel, index)];
        return mixRed[indexOf(light, (c >> 16) & 0xFF)] | mixGreen[indexOf(light, (c >> 8) & 0xFF)] |
               mixBlue[indexOf(light, c & 0xFF)];
    }
};
static_assert(sizeof(ColourTables) == 1048576);

// Packs a channel value as the frame's layout places it: ((c << bits) >> 8) << shift.
inline std::uint32_t packChannel(std::uint32_t c, std::uint8_t bits, std::uint8_t shift) {
    return ((c << bits) >> 8) << shift;
}

// Fills the tables from a 256-entry red, green, blue palette for the frame's channel layout.
void buildColourTables(ColourTables& tables, const std::uint8_t* palette, const FrameSurface& surface);

// R[0] = 0 and R[n] = 1 / n for n = 1 .. count - 1.
void buildReciprocals(float* table, std::int32_t count);

}  // namespace veldrin
