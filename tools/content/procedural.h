// Small deterministic building blocks for painting pictures in code: hashing, value noise, colours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace veldrin::tools {

// A well-mixed 32-bit hash of two coordinates and a seed (integer only, so every machine agrees).
inline std::uint32_t hash2(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

inline double hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return (hash2(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

inline double smoothStep01(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise in [0, 1): random values on the integer grid, smoothly interpolated.
inline double valueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const double tx = smoothStep01(x - fx);
    const double ty = smoothStep01(y - fy);
    const double a = hashUnit(ix, iy, seed);
    const double b = hashUnit(ix + 1, iy, seed);
    const double c = hashUnit(ix, iy + 1, seed);
    const double d = hashUnit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of octaves of value noise, normalised to [0, 1).
inline double fractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0;
    double amplitude = 1;
    double total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += valueNoise(x, y, seed + static_cast<std::uint32_t>(octave) * 1013u) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

struct Colour {
    double r = 0, g = 0, b = 0;  // linear-ish display values, 0 to 1 (may exceed 1 before clamping)

    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator*(double s) const { return {r * s, g * s, b * s}; }
    Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b}; }
};

inline Colour hexColour(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

inline Colour mix(const Colour& a, const Colour& b, double t) { return a * (1 - t) + b * t; }

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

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
