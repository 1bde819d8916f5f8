// The main part's model member ("mainpart.mv2"): the bright hall of turning instruments.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veldrin::tools {

// Where the hall's pieces stand (world units, z up), for checking what the camera passes and sees.
struct HallLayout {
    std::vector<std::array<double, 2>> columns;  // the columns' axes
    double columnRadius;                         // at their flared foot and head
    std::array<double, 3> flame;                 // the middle of the brazier's flame
    std::array<double, 3> emitter;               // where the burst starts; its particles are relative to it
};
HallLayout hallLayout();

std::vector<std::uint8_t> makeMainPartMember();

}  // namespace veldrin::tools
