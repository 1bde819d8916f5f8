// Palettes that run through colour stops.
#include "tools/content/ramp_palette.h"

#include <algorithm>

#include "tools/content/procedural.h"

namespace veldrin::tools {

using formats::Palette;

Palette rampPalette(const std::vector<std::uint32_t>& stops) {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        // Entry i sits at i / 255 of the way along the stops. With three stops, entry 128 is at
        // 1.004, so it takes stop 1 with a little of stop 2.
        const double at = i / 255.0 * static_cast<double>(stops.size() - 1);
        // The clamp keeps low + 1 inside the stops, so entry 255 uses low = size - 2 at fraction
        // 1. That lands exactly on the last stop, which needs at least two stops.
        const auto low = static_cast<std::size_t>(std::min(at, static_cast<double>(stops.size() - 2)));
        const Colour colour =
            mix(hexColour(stops[low]), hexColour(stops[low + 1]), at - static_cast<double>(low));
        // A threshold of 0.5 rounds each channel to the nearest of 256 levels, with no dither.
        palette[3 * i] = static_cast<std::uint8_t>(quantise(colour.r, 256, 0.5));
        palette[3 * i + 1] = static_cast<std::uint8_t>(quantise(colour.g, 256, 0.5));
        palette[3 * i + 2] = static_cast<std::uint8_t>(quantise(colour.b, 256, 0.5));
    }
    return palette;
}

}  // namespace veldrin::tools
