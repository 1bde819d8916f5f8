// The still picture between the main part and the second scene run.
#pragma once

#include <cstdint>

#include "shell/show_context.h"

namespace veldrin {

inline constexpr int kStillPictureWidth = 640;
inline constexpr int kStillPictureHeight = 480;
inline constexpr std::int32_t kStillPictureHoldMs = 8000;

// One 5-6-5 pixel ([RRRRRGGG][GGGBBBBB]) as 0x00RRGGBB: each channel's bits moved to the top of
// its byte, the low bits left 0 (white becomes F8 FC F8).
inline std::uint32_t expand565(std::uint16_t v) {
    return (static_cast<std::uint32_t>(v & 0xF800) << 8) | (static_cast<std::uint32_t>(v & 0x7E0) << 5) |
           (static_cast<std::uint32_t>(v & 0x1F) << 3);
}

// Reads "lorvin.bin" (640 x 480 little-endian 5-6-5 pixels, top row first), scales it to the
// frame size and copies it into the frame. Nothing is presented here.
void loadPicturePart(ShowContext& context);

}  // namespace veldrin
