// Serialises an XmModule into the bytes of an XM file (format version 1.04).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/composer/xm_module.h"

namespace veldrin::tools {

// The module as an XM file: header, packed patterns, instruments with their delta-encoded
// 16-bit samples. Throws std::invalid_argument for a module the format cannot hold (no or too
// many orders, an order naming a missing pattern, cells not rows x channels, too many envelope
// points, a loop outside its sample, ...).
std::vector<std::uint8_t> writeXm(const XmModule& module);

}  // namespace veldrin::tools
