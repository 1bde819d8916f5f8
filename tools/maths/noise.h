// Lattice hashes and value noise for painting in code: integer hashing, so every machine agrees.
//
// Two noises, each with the pictures tuned to it: the plane noise (cubic fade, one 2D hash) that the
// data file's painters use, and the space noise (quintic fade, a 3D hash, rotated octaves) that the
// built-in pictures use.
#pragma once

#include <cstdint>

namespace veldrin::tools::maths {

// A well-mixed 32-bit hash of two coordinates and a seed.
std::uint32_t hash2(std::int32_t x, std::int32_t y, std::uint32_t seed);
// The hash as a number in [0, 1).
inline double hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return (hash2(x, y, seed) >> 8) * (1.0 / 16777216.0);
}
// Plane value noise in [0, 1): random values on the integer grid, smoothly interpolated.
double valueNoise(double x, double y, std::uint32_t seed);
// Fractal sum of octaves of plane noise (each half as strong, 2.03 times as fine), normalised to [0, 1).
double fractalNoise(double x, double y, int octaves, std::uint32_t seed);

// A well-mixed 32-bit hash of a lattice point in space and a seed.
std::uint32_t hash3(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);
inline double hashUnit(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    return (hash3(x, y, z, seed) >> 8) * (1.0 / 16777216.0);
}
// Space value noise in [0, 1], and its sum over octaves (each half as strong, twice as fine).
double valueNoise2(double x, double y, std::uint32_t seed);
double valueNoise3(double x, double y, double z, std::uint32_t seed);
double fbm2(double x, double y, int octaves, std::uint32_t seed);
double fbm3(double x, double y, double z, int octaves, std::uint32_t seed);

}  // namespace veldrin::tools::maths
