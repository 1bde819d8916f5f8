// The setup dialog's picture as the dialog shows it: a 24-bit bitmap, bottom row first in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace veldrin {

inline constexpr int kDialogPictureWidth = 512;
inline constexpr int kDialogPictureHeight = 384;
inline constexpr int kDialogPictureBytesPerPixel = 3;  // blue, green, red
// The dark grey every byte starts as; the top row on screen keeps it.
inline constexpr std::uint8_t kDialogPictureFill = 0x3F;

// Builds the picture memory: 512 x 384 pixels of 3 bytes, rows bottom-up (memory row 0 is the
// bottom row on screen). Every byte is first set to the grey fill; then 383 rows of the image
// are decoded with stride 3, the first decoded row into memory row 382 and the last into
// memory row 0, so memory row 383, the top row on screen, stays grey. If the image cannot
// be decoded, the rows it did not reach stay grey too.
std::vector<std::uint8_t> buildDialogPictureMemory(std::span<const std::uint8_t> dialogImage);

}  // namespace veldrin
