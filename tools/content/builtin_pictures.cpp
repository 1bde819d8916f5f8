// Storing the built-in pictures: quantising the paintings and encoding them as TGA images.
#include "tools/content/builtin_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/content/tga_writer.h"

namespace veldrin::tools {
namespace {

// Image descriptors: the dialog's has no attribute bits; the hidden picture's says that one
// bit of each 16-bit pixel is an attribute (set in every pixel: opaque to readers that care).
constexpr std::uint8_t kDialogDescriptor = 0;
constexpr std::uint8_t kHiddenDescriptor = 1;
constexpr std::uint32_t kAttributeBit = 0x8000;
// Descriptor bit 5: the first stored row is the top one. The show's decoder ignores it (each
// picture's row order is fixed), but image viewers read it.
constexpr std::uint8_t kTopLeftOrigin = 0x20;

// A 4 x 4 ordered-dither threshold in [0, 1).
double ditherThreshold(int x, int y) {
    static constexpr int kPattern[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kPattern[y & 3][x & 3] + 0.5) / 16.0;
}

// A channel value 0..1 quantised to levels 0..maxLevel with an ordered dither, so that
// smooth gradients do not break into bands.
std::uint32_t quantise(double value, int maxLevel, double threshold) {
    const double scaled = maths::clamp01(value) * maxLevel;
    double level = std::floor(scaled);
    if (scaled - level > threshold) {
        level += 1.0;
    }
    return static_cast<std::uint32_t>(std::min<double>(level, maxLevel));
}

std::vector<std::uint8_t> encodeDialogPicture(std::uint8_t descriptor) {
    const Painting picture = paintDialogPicture();
    std::vector<std::uint32_t> stored(static_cast<std::size_t>(picture.width) * picture.height);
    // Stored from the top row down: the dialog decodes its first row into the top of its
    // picture area.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const maths::Vec3& c = picture.at(x, y);
            // Dither by a quarter level only: enough to hide banding in the dark gradients.
            const double t = 0.5 + (ditherThreshold(x, y) - 0.5) * 0.5;
            const std::uint32_t red = quantise(c.x, 255, t);
            const std::uint32_t green = quantise(c.y, 255, t);
            const std::uint32_t blue = quantise(c.z, 255, t);
            stored[static_cast<std::size_t>(y) * picture.width + x] = (red << 16) | (green << 8) | blue;
        }
    }
    TgaLayout layout;
    layout.width = picture.width;
    layout.height = picture.height;
    layout.pixelDepth = 24;
    layout.descriptor = descriptor;
    layout.withFooter = true;
    return encodeRleTga(layout, stored);
}

// Stored from the bottom row up, the usual TGA order, as the hidden screen reads it (it decodes
// the first stored row into its bottom row); or from the top down, for image viewers.
std::vector<std::uint8_t> encodeHiddenPicture(bool topRowFirst) {
    const Painting picture = paintHiddenPicture();
    std::vector<std::uint32_t> stored(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const int storedRow = topRowFirst ? y : picture.height - 1 - y;
        for (int x = 0; x < picture.width; ++x) {
            const maths::Vec3& c = picture.at(x, y);
            const double t = ditherThreshold(x, y);
            // [A][RRRRR][GGGGG][BBBBB]
            const std::uint32_t word = kAttributeBit | (quantise(c.x, 31, t) << 10) |
                                       (quantise(c.y, 31, t) << 5) | quantise(c.z, 31, t);
            stored[static_cast<std::size_t>(storedRow) * picture.width + x] = word;
        }
    }
    TgaLayout layout;
    layout.width = picture.width;
    layout.height = picture.height;
    layout.pixelDepth = 16;
    layout.descriptor = topRowFirst ? kHiddenDescriptor | kTopLeftOrigin : kHiddenDescriptor;
    layout.withFooter = false;
    return encodeRleTga(layout, stored);
}

}  // namespace

std::vector<std::uint8_t> buildDialogPicture() {
    return encodeDialogPicture(kDialogDescriptor);
}

std::vector<std::uint8_t> buildHiddenPicture() {
    return encodeHiddenPicture(false);
}

std::vector<std::uint8_t> buildDialogPictureForViewers() {
    // Already stored top row first: only the descriptor has to say so.
    return encodeDialogPicture(kDialogDescriptor | kTopLeftOrigin);
}

std::vector<std::uint8_t> buildHiddenPictureForViewers() {
    return encodeHiddenPicture(true);
}

}  // namespace veldrin::tools
