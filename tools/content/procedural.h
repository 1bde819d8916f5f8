// Colours and dithering for painting the data file's pictures in code; the noise comes from the maths kit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/maths/noise.h"
#include "tools/maths/shaping.h"

namespace veldrin::tools {

// The data file's painters draw with the kit's plane noise.
using maths::clamp01;
using maths::fractalNoise;
using maths::hash2;
using maths::hashUnit;

struct Colour {
    double r = 0, g = 0, b = 0;  // linear-ish display values, 0 to 1 (may exceed 1 before clamping)

    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator*(double s) const { return {r * s, g * s, b * s}; }
    Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b}; }
};

inline Colour hexColour(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

inline Colour mix(const Colour& a, const Colour& b, double t) {
    return a * (1 - t) + b * t;
}

// 4 x 4 ordered-dither threshold in [0, 1): spreads quantisation error so gradients stay smooth
// when a picture is stored with few bits per channel.
inline double bayer4(int x, int y) {
    static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

// Quantises a channel value in [0, 1] to levels steps (levels - 1 is the top) with dithering.
inline int quantise(double value, int levels, double threshold) {
    const double scaled = clamp01(value) * (levels - 1);
    const int level = static_cast<int>(std::floor(scaled + threshold));
    return std::clamp(level, 0, levels - 1);
}

}  // namespace veldrin::tools
