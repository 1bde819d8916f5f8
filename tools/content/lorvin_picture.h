// The still picture between the parts ("lorvin.bin"): the observatory across its underground lake.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

inline constexpr int kLorvinWidth = 640;
inline constexpr int kLorvinHeight = 480;

// The picture as 0x00RRGGBB pixels, top row first (before 5-6-5 quantisation).
std::vector<std::uint32_t> paintLorvinPicture();

// The member bytes: 640 x 480 little-endian 5-6-5 pixels, dithered from the painting.
std::vector<std::uint8_t> makeLorvinMember();

}  // namespace veldrin::tools
