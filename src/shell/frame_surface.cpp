// Working frame set-up and the small whole-image operations other parts perform on it.
#include "shell/frame_surface.h"

#include <cstring>

namespace veldrin {

// Red at shift 16, green at 8 and blue at 0, each with 8 bits, give the 0x00RRGGBB layout; with 8
// bits the packing rule reduces to c << shift.
void initFrameBuffer(FrameSurface& surface) {
    surface.redBits = surface.greenBits = surface.blueBits = 8;
    surface.greenShift = 8;
    surface.redShift = 16;
    surface.blueShift = 0;
    // Computed in 32-bit unsigned arithmetic: the largest allowed frame, 2880x2160, needs
    // 24,883,200 bytes.
    surface.sizeBytes =
        static_cast<std::uint32_t>(surface.width) * static_cast<std::uint32_t>(surface.height) * 4;
    surface.storage = std::make_unique<std::uint8_t[]>(surface.sizeBytes);
    surface.buffer = surface.storage.get();
    // Every pixel starts as the word 0x0F0F0F0F, which shows as the grey 0x0F0F0F.
    std::memset(surface.buffer, kInitialFrameByte, surface.sizeBytes);
    surface.pixels = surface.buffer;
    // There is no padding between rows, so the buffer is one contiguous image and row y starts at
    // y * width * 4.
    surface.pitch = surface.width * 4;
    surface.bytesPerPixel = 4;
}

void clearFrame(FrameSurface& surface) {
    std::memset(surface.buffer, 0, surface.sizeBytes);
}

// No table is ever built, and copyImageToFrame ignores the one it is given.
const std::uint32_t* prepareImageCopy(const FrameSurface& surface) {
    (void)surface;  // setupVideo always makes the standard layout
    return nullptr;
}

void copyImageToFrame(const std::uint32_t* image, FrameSurface& surface, const std::uint32_t* table,
                      RowWorkers* workers) {
    (void)table;  // only the standard layout exists, which copies whole rows
    // Each call copies a single row, so rows are independent of one another and can be handed out
    // one at a time.
    forEachRowOfFrame(workers, surface.height,
                      [&](std::int32_t y) { copyImageRows(image, surface, y, y + 1); });
}

void copyImageRows(const std::uint32_t* image, FrameSurface& surface, std::int32_t first, std::int32_t end) {
    const std::size_t rowBytes = static_cast<std::size_t>(surface.width) * 4;
    const auto* source = reinterpret_cast<const std::uint8_t*>(image);
    for (std::int32_t y = first; y < end; ++y) {
        // The destination steps by pitch and the source by its own row width; after
        // initFrameBuffer the two are equal.
        std::memcpy(surface.buffer + static_cast<std::size_t>(y) * surface.pitch,
                    source + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
}

void scaleImage(const std::uint32_t* source, std::uint32_t* destination, int sourceWidth, int sourceHeight,
                int destinationWidth, int destinationHeight, RoundingMode mode) {
    // A step is source pixels per destination pixel in 16.16: 640 onto 1920 is 21845.33, which
    // becomes 21845 when rounded to nearest or truncated and 21846 when rounded upward.
    const auto xStep = static_cast<std::uint32_t>(
        convertToInt(static_cast<double>(sourceWidth) / destinationWidth * kOne16_16, mode));
    const auto yStep = static_cast<std::uint32_t>(
        convertToInt(static_cast<double>(sourceHeight) / destinationHeight * kOne16_16, mode));
    std::uint32_t rowAccumulator = 0;
    for (int r = 0; r < destinationHeight; ++r) {
        const std::uint32_t* sourceRow =
            source + static_cast<std::size_t>(rowAccumulator >> 16) * sourceWidth;
        // Integer and fraction are accumulated separately, the fraction carrying into the integer.
        std::uint32_t column = 0;
        std::uint32_t fraction = 0;
        for (int k = 0; k < destinationWidth; ++k) {
            *destination++ = sourceRow[column];
            // column plus fraction / 65536 always equals k times xStep / 65536; keeping column in
            // its own word lets it grow past 16 bits.
            fraction += xStep & 0xFFFF;
            column += (xStep >> 16) + (fraction >> 16);
            fraction &= 0xFFFF;
        }
        rowAccumulator += yStep;
    }
}

}  // namespace veldrin
