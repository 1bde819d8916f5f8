// The end text's glyph font: a proportional 5 x 9 pixel font (capitals, small letters with
// descenders, digits, punctuation), drawn soft at one and a half canvas pixels per font pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

struct ErzGlyphImage {
    std::int32_t width = 0;
    std::vector<std::uint8_t> levels;  // width x kErzGlyphHeight coverage levels, 0 (none) to 31 (full)
};

inline constexpr std::int32_t kErzGlyphHeight = 14;

// The glyph of a printable ASCII character (32 to 126); characters the font lacks come out blank
// at the width of a space.
ErzGlyphImage erzGlyph(char c);

}  // namespace veldrin::tools
