// Row converters from the 0x00RRGGBB frame to the screen formats we can show.
#include "shell/row_converters.h"

#include <cstring>

namespace veldrin {
namespace {

// Channel extractors for 0x00RRGGBB pixels; the top byte is ignored.
inline std::uint32_t red(std::uint32_t pixel) {
    return (pixel >> 16) & 0xFF;
}
inline std::uint32_t green(std::uint32_t pixel) {
    return (pixel >> 8) & 0xFF;
}
inline std::uint32_t blue(std::uint32_t pixel) {
    return pixel & 0xFF;
}

// Low byte first, whatever the host's byte order.
inline void storeWord16(std::uint8_t* destination, std::uint32_t value) {
    destination[0] = static_cast<std::uint8_t>(value);
    destination[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

void convertRowToXrgb8888(const std::uint32_t* source, std::uint8_t* destination, int count) {
    // A frame row already has this layout, so a straight copy is enough; a zero or negative count
    // copies nothing.
    if (count > 0) {
        std::memcpy(destination, source, static_cast<std::size_t>(count) * 4);
    }
}

void convertRowToXbgr8888(const std::uint32_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        // Red and blue exchange places: 0x00123456 becomes 0x00563412, stored in host byte order.
        const std::uint32_t swapped = (blue(pixel) << 16) | (green(pixel) << 8) | red(pixel);
        std::memcpy(destination + i * 4, &swapped, 4);
    }
}

// Three bytes per pixel with no padding: 0x00123456 writes 56 34 12.
void convertRowToBgr24Bytes(const std::uint32_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        destination[0] = static_cast<std::uint8_t>(blue(pixel));
        destination[1] = static_cast<std::uint8_t>(green(pixel));
        destination[2] = static_cast<std::uint8_t>(red(pixel));
        destination += 3;
    }
}

// The same pixel writes 12 34 56.
void convertRowToRgb24Bytes(const std::uint32_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        destination[0] = static_cast<std::uint8_t>(red(pixel));
        destination[1] = static_cast<std::uint8_t>(green(pixel));
        destination[2] = static_cast<std::uint8_t>(blue(pixel));
        destination += 3;
    }
}

void convertRowToRgb565(const std::uint32_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        // Each channel keeps its top 5, 6 and 5 bits: 0x00FF8040 gives 0xF800 | 0x0400 | 0x0008 =
        // 0xFC08, stored as the bytes 08 FC.
        storeWord16(destination + i * 2,
                    ((red(pixel) >> 3) << 11) | ((green(pixel) >> 2) << 5) | (blue(pixel) >> 3));
    }
}

void convertRowToBgr565(const std::uint32_t* source, std::uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        // Red and blue trade places: 0x00FF8040 gives 0x4000 | 0x0400 | 0x001F = 0x441F.
        storeWord16(destination + i * 2,
                    ((blue(pixel) >> 3) << 11) | ((green(pixel) >> 2) << 5) | (red(pixel) >> 3));
    }
}

RowConverter selectRowConverter(int bitCount, std::uint32_t redMask, std::uint32_t greenMask,
                                std::uint32_t blueMask) {
    struct Entry {
        int bitCount;
        std::uint32_t redMask, greenMask, blueMask;
        RowConverter converter;
    };
    // Each pair is one format with its red and blue masks exchanged; no two entries share the same
    // bit count and masks, so at most one matches.
    static constexpr Entry kConverters[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, convertRowToXrgb8888},
        {32, 0xFF, 0xFF00, 0xFF0000, convertRowToXbgr8888},
        {24, 0xFF0000, 0xFF00, 0xFF, convertRowToBgr24Bytes},
        {24, 0xFF, 0xFF00, 0xFF0000, convertRowToRgb24Bytes},
        {16, 0xF800, 0x7E0, 0x1F, convertRowToRgb565},
        {16, 0x1F, 0x7E0, 0xF800, convertRowToBgr565},
    };
    for (const Entry& entry : kConverters) {
        // All four values must match exactly, so a format with the same bit count but other masks
        // gets no converter.
        if (entry.bitCount == bitCount && entry.redMask == redMask && entry.greenMask == greenMask &&
            entry.blueMask == blueMask) {
            return entry.converter;
        }
    }
    // On nullptr, FramePresenter::selectConverter reports false, and openFrame then refuses to
    // lock the screen.
    return nullptr;
}

}  // namespace veldrin
