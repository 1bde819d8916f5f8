// The scene frame's pixel: palette index, shade, light and surface id, one byte each in that order.
#pragma once

#include <bit>
#include <cstdint>

namespace veldrin {

// A ScenePixel is handled as one 32-bit word whose bytes in memory are index, shade, light, id.
// [id][light][shade][index] from the most significant byte down.
static_assert(std::endian::native == std::endian::little, "ScenePixel words assume little-endian bytes");

inline constexpr std::uint32_t kPixelShadeShift = 8;
inline constexpr std::uint32_t kPixelLightShift = 16;
inline constexpr std::uint32_t kPixelIdShift = 24;

// Shade at which a texel shows its palette colour unchanged.
inline constexpr std::int32_t kShadeNeutral = 64;
// Shade of meshes flagged full-bright.
inline constexpr std::int32_t kShadeFullBright = 63;

// Every pixel a fill writes is this with the texel in the index byte.
inline std::uint32_t pixelTemplate(std::int32_t shade, std::int32_t light, std::int32_t id) {
    return (static_cast<std::uint32_t>(shade) & 0xFF) << kPixelShadeShift |
           (static_cast<std::uint32_t>(light) & 0xFF) << kPixelLightShift |
           (static_cast<std::uint32_t>(id) & 0xFF) << kPixelIdShift;
}

inline std::uint8_t pixelIndex(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel);
}
inline std::uint8_t pixelShade(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> kPixelShadeShift);
}
inline std::uint8_t pixelLight(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> kPixelLightShift);
}
inline std::uint8_t pixelId(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> kPixelIdShift);
}

inline std::uint32_t withLight(std::uint32_t pixel, std::uint8_t light) {
    return (pixel & ~(0xFFu << kPixelLightShift)) | std::uint32_t{light} << kPixelLightShift;
}

}  // namespace veldrin
