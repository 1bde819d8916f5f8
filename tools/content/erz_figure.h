// "erzdata.bin": the project's sigil as polylines, the figure the closing part draws as molten tubes.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin::tools {

// A point of the sigil in the figure's own units (x right, y up, tubes of radius 1).
struct FigurePoint {
    double x, y;
};

// The sigil's paths in drawing order: each ends where it starts to drip.
std::vector<std::vector<FigurePoint>> erzFigurePaths();

// The member: path count, then per path its point count and points, stored y down at half scale.
std::vector<std::uint8_t> makeErzFigureMember();

}  // namespace veldrin::tools
