// Clearing a screen image to black.
#pragma once

#include <cstdint>
#include <cstring>

namespace veldrin::mainpart {

// Sets the byteCount / 4 words of image to 0: black pixels, which the wave dissolve treats as transparent.
inline void clearImage(std::uint32_t* image, std::uint64_t byteCount) {
    std::memset(image, 0, static_cast<std::size_t>(byteCount / sizeof *image * sizeof *image));
}

}  // namespace veldrin::mainpart
