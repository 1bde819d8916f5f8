// The one working frame every part draws into: 32-bit 0x00RRGGBB pixels, contiguous rows, top row first.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/rounding.h"
#include "shell/row_workers.h"

namespace veldrin {

// Byte written to every byte of a new frame, so a frame shown before anything was drawn is a
// near-black grey rather than undefined memory.
inline constexpr std::uint8_t kInitialFrameByte = 0x0F;

struct FrameSurface {
    std::uint8_t* pixels = nullptr;  // first pixel of the drawing area; equals buffer
    std::int32_t pitch = 0;          // bytes from one row to the next: width x 4
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerPixel = 0;
    std::uint32_t sizeBytes = 0;
    std::uint8_t* buffer = nullptr;  // owned by storage
    // Channel layout: a channel value c packs as ((c << bits) >> 8) << shift.
    std::uint8_t redBits = 0;
    std::uint8_t redShift = 0;
    std::uint8_t greenBits = 0;
    std::uint8_t greenShift = 0;
    std::uint8_t blueBits = 0;
    std::uint8_t blueShift = 0;
    std::unique_ptr<std::uint8_t[]> storage;

    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(pixels + y * pitch); }
};

// The first half of video set-up: the standard 8-8-8 layout, the buffer filled with
// kInitialFrameByte, pitch and pixel size. width and height must already be set.
void initFrameBuffer(FrameSurface& surface);

// Sets every byte of the buffer to 0.
void clearFrame(FrameSurface& surface);

// Conversion table for copying 0x00RRGGBB images into a surface of another channel layout.
// Every surface we make has the standard layout, for which no table is needed (nullptr).
const std::uint32_t* prepareImageCopy(const FrameSurface& surface);

// Copies a width x height 0x00RRGGBB image (contiguous rows) into the frame, row by row.
void copyImageToFrame(const std::uint32_t* image, FrameSurface& surface, const std::uint32_t* table,
                      RowWorkers* workers = nullptr);
// Copies the image's rows first .. end - 1 alone (the standard layout).
void copyImageRows(const std::uint32_t* image, FrameSurface& surface, std::int32_t first, std::int32_t end);

// Nearest-neighbour resampling of a 32-bit picture into a contiguous picture of the
// destination size. The 16.16 steps are converted from floating point with the rounding
// mode currently in force: a step with a fraction (640 columns onto 1920, 320 onto 800) can
// differ by one unit between modes, and so can the columns it picks.
void scaleImage(const std::uint32_t* source, std::uint32_t* destination, int sourceWidth, int sourceHeight,
                int destinationWidth, int destinationHeight, RoundingMode mode);

}  // namespace veldrin
