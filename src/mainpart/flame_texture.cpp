// The flame's row shifts and its per-frame redraw: one palette lookup per texel of a quarter page.
#include "mainpart/flame_texture.h"

#include <algorithm>
#include <cmath>

#include "fillers/fill_records.h"
#include "fillers/page_layout.h"
#include "mainpart/effect_setup.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {
namespace {

// A little short of two pi: at row 8 the wave peaks just below 1, so that row's shift is 31, not 32.
constexpr float kShortTwoPi = 6.28318f;
constexpr double kWavesDownTheTexture = 4.0;
constexpr double kWavesPerSecond = 2.0;
constexpr double kHalfSwing = 16.0;
// Scene milliseconds to seconds of phase. Written as a plain constant; the product is kept as a 32-bit
// float, the phase the flame is animated with.
constexpr double kMsToSeconds = 0.001;

}  // namespace

// The sine is taken in double precision: rounded to a float first, the peak at row 8 would come out as
// exactly 1 and its shift as 32.
void updateRowShift(FlameTexture& flame, float phase) {
    for (std::int32_t i = 0; i < flame.height; ++i) {
        const double wave =
            std::sin(static_cast<double>(kShortTwoPi) *
                     (kWavesDownTheTexture * i / kFlameSide + kWavesPerSecond * static_cast<double>(phase)));
        const double shift = std::min(static_cast<double>(kMaxRowShift), kHalfSwing * (1.0 + wave));
        flame.rowShift[i] = static_cast<std::uint8_t>(truncToInt(shift));
    }
}

void flameFrame(FlameTexture& flame, const std::uint32_t* palette, std::uint32_t* page, std::int32_t t) {
    updateRowShift(flame, static_cast<float>(t * kMsToSeconds));
    // Heat is at most kMaxHeat and a shift at most kMaxRowShift, so every index stays inside the palette.
    for (std::int32_t i = 0; i < flame.height; ++i) {
        const std::uint8_t* heat = flame.heatField + i * flame.width;
        const std::uint32_t shift = flame.rowShift[i];
        const std::uint32_t rowBits = pageRowBits(static_cast<std::uint32_t>(i));
        for (std::int32_t j = 0; j < flame.width; ++j) {
            page[rowBits | pageColumnBits(static_cast<std::uint32_t>(j))] = palette[heat[j] + shift];
        }
    }
}

}  // namespace veldrin::mainpart
