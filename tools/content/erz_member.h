// "erz.bin": the closing part's palette, wall and metal textures, camera flight, glyph font and end text.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

// Palette index ranges of the closing part.
inline constexpr int kErzWallFirst = 1;  // 63 shades of stone, dark to light
inline constexpr int kErzWallShades = 63;
inline constexpr int kErzMetalFirst = 64;  // 128 shades of molten metal, cold to white hot
inline constexpr int kErzMetalShades = 128;
inline constexpr int kErzHeadingFirst = 192;  // 32 coverage levels of the headings' colour
inline constexpr int kErzBodyFirst = 224;     // 32 coverage levels of the body text's colour

// Glyph indices: a spacer of width 0 (it only advances by the gap, to centre lines), then the
// printable characters in the body colour, then again in the heading colour.
inline constexpr int kErzSpacerGlyph = 0;
inline constexpr int kErzBodyGlyphs = 1;
inline constexpr int kErzHeadingGlyphs = 1 + 95;
inline constexpr int kErzGlyphCount = 1 + 2 * 95;

std::vector<std::uint8_t> makeErzMember();

}  // namespace veldrin::tools
