// Writing "credits.bin": the picture and its planar palette, the timing, tints, text images and screens.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/scene_format.h"

namespace veldrin::formats {

struct CreditTintRecord {
    std::int32_t red, green, blue, strength;
};

// A text image: tint levels, placed at (x, y) in the window, with its dissolve's start, base,
// speed, and the index of its tint.
struct CreditImageRecord {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> levels;  // width x height, written as given
    std::int32_t x = 0, y = 0, start = 0, base = 0, speed = 0, tint = 0;
};

struct CreditScreenRecord {
    std::int32_t scrollStart;
    std::int32_t imageA, imageB;  // image indices, or kNoCreditImage
};

struct CreditsFile {
    std::int32_t pictureWidth = 0, pictureHeight = 0;
    std::vector<std::uint8_t> palette;  // planar, kCreditPaletteBytes
    std::vector<std::uint8_t> picture;  // pictureWidth x pictureHeight, written as given
    std::int32_t firstTime = 0, scrollSpeed = 0, duration = 0, interval = 0;
    std::vector<CreditTintRecord> tints;
    std::vector<CreditImageRecord> images;
    std::vector<CreditScreenRecord> screens;
};

std::vector<std::uint8_t> writeCreditsFile(const CreditsFile& file);

}  // namespace veldrin::formats
