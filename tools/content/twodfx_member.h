// The main part's picture member ("2dfx.bin"): the opening picture, the sigil's particle targets, the lens
// phase's star chart and porthole mask, the dissolve mask and the flame palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veldrin::tools {

// The sigil the burst settles into, in particle space (x across, y down; z is depth and stays 0):
// a ring with its graduations, a V for Veldrin inside it and a small diamond over the V's point.
std::vector<std::array<float, 3>> sigilTargets();

std::vector<std::uint8_t> makeTwoDfxMember();

}  // namespace veldrin::tools
