// The main part's model member ("mainpart.mv2"): the bright hall of turning instruments.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

std::vector<std::uint8_t> makeMainPartMember();

}  // namespace veldrin::tools
