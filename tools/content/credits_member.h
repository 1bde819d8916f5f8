// The credit screens' data member ("credits.bin"): a wide picture of the observatory and the lettering.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

inline constexpr int kCreditsPictureWidth = 1280;
inline constexpr int kCreditsPictureHeight = 240;

// The picture's palette (256 x red, green, blue) and its pixels, top row first.
struct CreditsPicture {
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> pixels;
};
CreditsPicture paintCreditsPicture();

std::vector<std::uint8_t> makeCreditsMember();

}  // namespace veldrin::tools
