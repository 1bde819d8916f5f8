// Writing 0x00RRGGBB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace veldrin::platform {

// Writes width x height pixels (rows pitch bytes apart) as an 8-bit RGB PNG; false on failure.
// Fast compression: captures write thousands of these.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes);

}  // namespace veldrin::platform
