// The four lookup tables the lit fillers read, and the builders the render context's set-up runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tracks/vector_math.h"

namespace veldrin {

inline constexpr std::uint32_t kShadeTableSide = 256;

// ModulateTable: 256 x 256 bytes, [light level][texel channel] -> trunc(level x channel / 255):
// a colour channel scaled by a light level (TexturedLit).
struct ModulateTable {
    static constexpr std::size_t index(std::uint32_t level, std::uint32_t channel) {
        return level * kShadeTableSide + channel;
    }
    std::uint8_t at(std::uint32_t level, std::uint32_t channel) const {
        return entries[index(level, channel)];
    }
    std::array<std::uint8_t, kShadeTableSide * kShadeTableSide> entries{};
};

// HighlightTable: 256 x 256 bytes, [light level][texel channel] -> with a = max(level, 100):
// trunc(min(255, channel x a / 255 + (a > 160 ? (a - 160) x 0.8052631578947368 : 0))).
// Levels below 100 act as 100 (an ambient floor); levels above 160 add up to 76.5 towards white (BumpLit).
struct HighlightTable {
    static constexpr std::size_t index(std::uint32_t level, std::uint32_t channel) {
        return level * kShadeTableSide + channel;
    }
    std::uint8_t at(std::uint32_t level, std::uint32_t channel) const {
        return entries[index(level, channel)];
    }
    std::array<std::uint8_t, kShadeTableSide * kShadeTableSide> entries{};
};

// LightMap: 256 x 256 bytes, [row][column] -> trunc(clamp(300 - 2.5 x distance to (128, 128), 0, 255)):
// a round light spot, saturated within 18 texels of its centre and dark beyond 120.
struct LightMap {
    static constexpr std::size_t index(std::uint32_t row, std::uint32_t column) {
        return row * kShadeTableSide + column;
    }
    std::uint8_t at(std::uint32_t row, std::uint32_t column) const { return entries[index(row, column)]; }
    std::array<std::uint8_t, kShadeTableSide * kShadeTableSide> entries{};
};

// LightRamp: 256 colours 0x00RRGGBB, [light value] -> the light's colour at that brightness;
// entry 0 is the colour of an unlit pixel. Built by buildLightRamp.
struct LightRamp {
    static constexpr std::size_t index(std::uint32_t lightValue) { return lightValue; }
    std::uint32_t at(std::uint32_t lightValue) const { return entries[index(lightValue)]; }
    std::array<std::uint32_t, kShadeTableSide> entries{};
};

struct ShadingTables {
    ModulateTable modulate;
    HighlightTable highlight;
    LightMap lightMap;
    LightRamp lightRamp;
};

// The ramp's darkest level: no lit pixel is darker than a tenth of the light (the float 0.100000001).
inline constexpr float kLightRampFloor = 0.1f;

// Fills the three fixed tables (products and square root in double precision, then truncated) and the
// default ramp, in that order.
void buildShadingTables(ShadingTables& tables);

// Entry i = (R << 16) + (G << 8) + B, each channel min(255, trunc(f x source)), where the level f
// starts at 0 and grows by intensity / 255 per entry and is raised to kLightRampFloor where below it.
// f is a 32-bit float accumulated entry by entry: with it the default ramp's entries 0..25 are all
// 0x191919 (0.100000001 x 255 = 25.5, truncated) and entry 26 is 0x1A1A1A.
void buildLightRamp(LightRamp& ramp, float sourceRed, float sourceGreen, float sourceBlue, float intensity);
// The ramp built at load: a white light (channel sources 255) at intensity 1.
void buildDefaultLightRamp(LightRamp& ramp);
// The global light's ramp: channel sources are the light colour's components x 256.
void buildGlobalLightRamp(LightRamp& ramp, const tracks::Vec3& colour, float intensity);

}  // namespace veldrin
