// Palettes that run through colour stops, shared by the main part's members.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/mainpart_writer.h"

namespace veldrin::tools {

// Entry i takes the mix of the stops at i / 255 along them, rounded to 8 bits.
formats::Palette rampPalette(const std::vector<std::uint32_t>& stops);

}  // namespace veldrin::tools
