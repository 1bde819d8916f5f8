// Row converters: one frame row of 0x00RRGGBB pixels into a screen pixel format.
#pragma once

#include <cstdint>

#include "platform/pixel_format.h"

namespace veldrin {

using RowConverter = void (*)(const std::uint32_t* source, std::uint8_t* destination, int count);

using platform::ScreenFormat;

// [00000000][RRRRRRRR][GGGGGGGG][BBBBBBBB] unchanged.
void convertRowToXrgb8888(const std::uint32_t* source, std::uint8_t* destination, int count);
// [00000000][BBBBBBBB][GGGGGGGG][RRRRRRRR].
void convertRowToXbgr8888(const std::uint32_t* source, std::uint8_t* destination, int count);
// Bytes B, G, R (the pixel word without its top byte).
void convertRowToBgr24Bytes(const std::uint32_t* source, std::uint8_t* destination, int count);
// Bytes R, G, B.
void convertRowToRgb24Bytes(const std::uint32_t* source, std::uint8_t* destination, int count);
// [RRRRRGGG][GGGBBBBB], the low bits of each channel dropped.
void convertRowToRgb565(const std::uint32_t* source, std::uint8_t* destination, int count);
// [BBBBBGGG][GGGRRRRR].
void convertRowToBgr565(const std::uint32_t* source, std::uint8_t* destination, int count);

// The converter whose format matches bit count and masks exactly, or nullptr (15-bit formats,
// anything else): the screen cannot show the frame.
RowConverter selectRowConverter(int bitCount, std::uint32_t redMask, std::uint32_t greenMask,
                                std::uint32_t blueMask);
inline RowConverter selectRowConverter(const ScreenFormat& format) {
    return selectRowConverter(format.bitCount, format.redMask, format.greenMask, format.blueMask);
}

}  // namespace veldrin
