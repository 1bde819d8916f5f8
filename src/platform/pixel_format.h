// The screen pixel formats a display can be asked for, by name, with their bit counts and channel masks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veldrin::platform {

enum class PixelFormat : std::uint8_t { kArgb8888, kAbgr8888, kRgb24, kBgr24, kRgb565, kBgr565, kArgb1555 };

// A pixel format as bit count and channel masks of the little-endian pixel word (for the
// 24-bit formats: of the three bytes read as a little-endian number).
struct ScreenFormat {
    int bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

struct PixelFormatInfo {
    PixelFormat format;
    std::string_view name;  // as given to --pixel-format
    ScreenFormat screen;
};

inline constexpr PixelFormatInfo kPixelFormats[] = {
    {PixelFormat::kArgb8888, "argb8888", {32, 0xFF0000, 0xFF00, 0xFF}},
    {PixelFormat::kAbgr8888, "abgr8888", {32, 0xFF, 0xFF00, 0xFF0000}},
    {PixelFormat::kRgb24, "rgb24", {24, 0xFF, 0xFF00, 0xFF0000}},  // bytes R, G, B in memory
    {PixelFormat::kBgr24, "bgr24", {24, 0xFF0000, 0xFF00, 0xFF}},  // bytes B, G, R in memory
    {PixelFormat::kRgb565, "rgb565", {16, 0xF800, 0x7E0, 0x1F}},
    {PixelFormat::kBgr565, "bgr565", {16, 0x1F, 0x7E0, 0xF800}},
    {PixelFormat::kArgb1555, "argb1555", {16, 0x7C00, 0x3E0, 0x1F}},
};

inline std::optional<PixelFormat> pixelFormatFromName(std::string_view name) {
    for (const PixelFormatInfo& info : kPixelFormats) {
        if (info.name == name) {
            return info.format;
        }
    }
    return std::nullopt;
}

inline const PixelFormatInfo& pixelFormatInfo(PixelFormat format) {
    return kPixelFormats[static_cast<int>(format)];
}

inline int bytesPerPixel(PixelFormat format) {
    return pixelFormatInfo(format).screen.bitCount / 8;
}

}  // namespace veldrin::platform
