// The credit screens' lettering: a 5 x 7 pixel font drawn soft at any size into tint levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::tools {

struct TextImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> levels;  // 0 (none) to 31 (full tint), row-major
};

// Renders a line of capitals, digits and . , - : & ' / at `pixelSize` image pixels per font pixel,
// with soft edges and a faint glow around the letters.
TextImage renderText(const std::string& text, float pixelSize);

}  // namespace veldrin::tools
