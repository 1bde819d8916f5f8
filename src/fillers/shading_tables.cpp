// Builds the lit fillers' lookup tables from their defining formulas.
#include "fillers/shading_tables.h"

#include <algorithm>
#include <cmath>

#include "shell/rounding.h"

namespace veldrin {

using tracks::Vec3;

namespace {

// Light levels above this add a share of the way to white in the highlight table.
constexpr int kHighlightStart = 160;
constexpr int kAmbientFloor = 100;
constexpr double kHighlightGain = 0.8052631578947368;  // (255 - 160) x 0.805... = 76.5 at full light
constexpr double kSpotBrightness = 300.0;
constexpr double kSpotFalloff = 2.5;  // per texel of distance from the centre
constexpr int kSpotCentre = 128;

void buildModulateTable(ModulateTable& table) {
    for (std::uint32_t level = 0; level < kShadeTableSide; ++level) {
        for (std::uint32_t channel = 0; channel < kShadeTableSide; ++channel) {
            const double product = static_cast<double>(level * channel) / 255.0;
            table.entries[ModulateTable::index(level, channel)] =
                static_cast<std::uint8_t>(truncToInt(product));
        }
    }
}

void buildHighlightTable(HighlightTable& table) {
    for (std::uint32_t level = 0; level < kShadeTableSide; ++level) {
        const int a = std::max(static_cast<int>(level), kAmbientFloor);
        const double highlight = a > kHighlightStart ? (a - kHighlightStart) * kHighlightGain : 0.0;
        for (std::uint32_t channel = 0; channel < kShadeTableSide; ++channel) {
            const double value = static_cast<double>(static_cast<int>(channel) * a) / 255.0 + highlight;
            table.entries[HighlightTable::index(level, channel)] =
                static_cast<std::uint8_t>(truncToInt(std::min(255.0, value)));
        }
    }
}

void buildLightMap(LightMap& map) {
    for (std::uint32_t row = 0; row < kShadeTableSide; ++row) {
        for (std::uint32_t column = 0; column < kShadeTableSide; ++column) {
            const double dy = static_cast<int>(row) - kSpotCentre;
            const double dx = static_cast<int>(column) - kSpotCentre;
            const double light = kSpotBrightness - kSpotFalloff * std::sqrt(dy * dy + dx * dx);
            map.entries[LightMap::index(row, column)] =
                static_cast<std::uint8_t>(truncToInt(std::clamp(light, 0.0, 255.0)));
        }
    }
}

std::uint32_t rampChannel(float level, float source) {
    return static_cast<std::uint32_t>(std::min(255, truncToInt(level * source)));
}

}  // namespace

void buildShadingTables(ShadingTables& tables) {
    buildModulateTable(tables.modulate);
    buildHighlightTable(tables.highlight);
    buildLightMap(tables.lightMap);
    buildDefaultLightRamp(tables.lightRamp);
}

void buildLightRamp(LightRamp& ramp, float sourceRed, float sourceGreen, float sourceBlue, float intensity) {
    const float levelStep = intensity / 255.0f;
    float level = 0.0f;
    for (std::uint32_t i = 0; i < kShadeTableSide; ++i) {
        const float f = level < kLightRampFloor ? kLightRampFloor : level;
        // A negative source gives a negative channel; the sum then wraps like the 32-bit words it is
        // stored in, and the lit stages read only its three low bytes.
        ramp.entries[LightRamp::index(i)] = (rampChannel(f, sourceRed) << 16) +
                                            (rampChannel(f, sourceGreen) << 8) + rampChannel(f, sourceBlue);
        level += levelStep;
    }
}

void buildDefaultLightRamp(LightRamp& ramp) {
    buildLightRamp(ramp, 255.0f, 255.0f, 255.0f, 1.0f);
}

void buildGlobalLightRamp(LightRamp& ramp, const Vec3& colour, float intensity) {
    constexpr float kColourToSource = 256.0f;
    buildLightRamp(ramp, colour.x * kColourToSource, colour.y * kColourToSource, colour.z * kColourToSource,
                   intensity);
}

}  // namespace veldrin
