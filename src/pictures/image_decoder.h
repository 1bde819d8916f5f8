// Decoder of the program's built-in pictures: true-colour TGA images, raw or run-length encoded.
#pragma once

#include <cstdint>
#include <span>

namespace veldrin {

inline constexpr int kDecodeDone = 0;
inline constexpr int kDecodeNotTrueColour = 1;

// Decodes `rows` rows of `width` pixels of a TGA image into destination, as 0x00RRGGBB values.
// The caller gives the geometry; the image's own width, height and origin are not read.
// Destination row r starts at destination + r x width x stride, and the first stored row lands
// in the last destination row (r = rows - 1), so a picture stored bottom row first comes out
// top row first. stride is the distance between neighbouring pixels: 4 writes each value as a
// 32-bit word, 3 writes its three low bytes (blue, green, red), as a 24-bit bitmap row wants.
//
// Returns kDecodeDone, or kDecodeNotTrueColour when the image is not of type 2 (raw true
// colour) or 10 (run-length-encoded true colour). The built-in pictures have 16- and 24-bit
// pixels; 15- and 32-bit pixels are read as the TGA format defines them (alpha ignored).
// An image this decoder cannot read to the end (another pixel depth, a stride other than 3 or
// 4, data cut short) also gives kDecodeNotTrueColour; rows decoded before the end stay written.
int decodeImage(std::uint8_t* destination, std::span<const std::uint8_t> image, int width, int rows,
                int stride);

}  // namespace veldrin
