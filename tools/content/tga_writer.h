// Writes run-length-encoded true-colour TGA images (type 10), 16 or 24 bits per pixel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace veldrin::tools {

struct TgaLayout {
    int width = 0;
    int height = 0;
    int pixelDepth = 24;          // 24: bytes blue, green, red; 16: one little-endian word
    std::uint8_t descriptor = 0;  // image descriptor byte: attribute bit count and origin
    bool withFooter = false;      // the TGA 2.0 footer ("TRUEVISION-XFILE"), no extension area
};

// Encodes pixel values, given in the order they are stored, as a type-10 TGA image. A value
// is 0x00RRGGBB for 24-bit images and the 16-bit word itself for 16-bit images. Packets stay
// within a row, as the TGA 2.0 recommendation asks, so every reader takes them.
std::vector<std::uint8_t> encodeRleTga(const TgaLayout& layout, std::span<const std::uint32_t> storedPixels);

// Size of the header and of the footer.
inline constexpr int kTgaHeaderBytes = 18;
inline constexpr int kTgaFooterBytes = 26;

}  // namespace veldrin::tools
