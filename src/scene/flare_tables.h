// Tables of the lens flares and light beams: beam profile and flicker, flare sprites and flare scale.
#pragma once

#include <cstdint>

namespace veldrin {

// 32 rows x 16 bytes: profile[j - 1][i] = ceil(j * s_i), s_i = (sin(i * 0.20944) + 0.08) * 0.6.
void buildBeamProfile(std::uint8_t* profile);

// 32 x 32 bytes, values 11 to 31: at (31 - a) * 32 + (31 - b),
// ceil((|sin(b * 0.6 + a * 0.0981748) + sin(b - a * 0.0981748)| + 1) * 10.3).
void buildBeamFlicker(std::uint8_t* flicker);

// 128 rows x 256 columns: a ring in columns 0..127, a glow with 16 rays in columns 128..255.
void buildFlareSprites(std::uint8_t* sprites);

// The sprite sheet's byte at (row, column); rows past the sheet's 128 read as 0 (a very large
// sprite's coordinates can step there).
inline std::uint8_t flareSpriteTexel(const std::uint8_t* sprites, std::uint32_t row, std::uint32_t column) {
    return row < 128 ? sprites[row * 256 + (column & 0xFF)] : 0;
}

// 9 rows x 64 bytes: scale[d][c] = (d * c) >> 3, a sprite value c at flare amount d (0..8).
void buildFlareScale(std::uint8_t* scale);

}  // namespace veldrin
