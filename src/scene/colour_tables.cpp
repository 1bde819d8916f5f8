// Building the shade and light-mix tables and the reciprocal table.
#include "scene/colour_tables.h"

#include <algorithm>

namespace veldrin {

void buildColourTables(ColourTables& tables, const std::uint8_t* palette, const FrameSurface& surface) {
    // Each channel is scaled by shadeLevel / 64 and clamped, so level 64 leaves the palette
    // unchanged and higher levels brighten it: c = 200 at level 128 gives 400, clamped to 255. Red
    // goes to bits 16..23, green to 8..15 and blue to 0..7.
    for (std::uint32_t shadeLevel = 0; shadeLevel < 256; ++shadeLevel) {
        for (std::uint32_t index = 0; index < 256; ++index) {
            std::uint32_t packed = 0;
            for (int channel = 0; channel < 3; ++channel) {
                const std::uint32_t c =
                    std::min<std::uint32_t>(255, (palette[index * 3 + channel] * shadeLevel) >> 6);
                packed |= c << (16 - 8 * channel);
            }
            tables.shade[ColourTables::indexOf(shadeLevel, index)] = packed;
        }
    }
    for (std::uint32_t light = 0; light < 256; ++light) {
        for (std::uint32_t c = 0; c < 256; ++c) {
            // Light moves c towards white by light / 128 of the gap: c = 100 with light 64 gives
            // 100 + (155 * 64 >> 7) = 177, and light 128 reaches 255.
            const std::uint32_t mixed = std::min<std::uint32_t>(255, c + (((255 - c) * light) >> 7));
            const std::uint32_t at = ColourTables::indexOf(light, c);
            tables.mixRed[at] = packChannel(mixed, surface.redBits, surface.redShift);
            tables.mixGreen[at] = packChannel(mixed, surface.greenBits, surface.greenShift);
            tables.mixBlue[at] = packChannel(mixed, surface.blueBits, surface.blueShift);
        }
    }
}

void buildReciprocals(float* table, std::int32_t count) {
    table[0] = 0.0f;
    for (std::int32_t n = 1; n < count; ++n) {
        table[n] = 1.0f / static_cast<float>(n);
    }
}

}  // namespace veldrin
