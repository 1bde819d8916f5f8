// PNG input and output of the fill lab: texture pages, height maps and the drawn target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::tools {

// Reads a 256 x 256 colour PNG (no alpha) as a texture page of texels 0x00RRGGBB. On failure returns false
// and says why.
bool readTexturePage(const std::string& path, std::vector<std::uint32_t>& texels, std::string& error);

// Reads a 256 x 256 8-bit grey PNG as heights.
bool readHeightMap(const std::string& path, std::vector<std::uint8_t>& heights, std::string& error);

// Writes width x height pixels 0x00RRGGBB as an RGB PNG.
bool writeRgbPng(const std::string& path, const std::uint32_t* pixels, std::int32_t width,
                 std::int32_t height, std::string& error);

}  // namespace veldrin::tools
