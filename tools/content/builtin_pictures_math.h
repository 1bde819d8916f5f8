// Machine-independent maths for the picture generators: the same bits on every computer.
//
// The C library's sin, exp and pow may pick different code paths on different processors
// (with and without fused multiply-add), and one differing last bit can move a ray-marched
// edge by a pixel. These versions use only +, -, *, / and sqrt, which IEEE 754 rounds the
// same everywhere (the build never contracts them into fused operations).
#pragma once

#include <cmath>
#include <cstdint>

namespace veldrin::tools::paint {

inline constexpr double kPi = 3.14159265358979323846;

double sinD(double x);
double cosD(double x);
double expD(double x);
double logD(double x);                      // x > 0; 0 and below give a large negative number
double powD(double base, double exponent);  // base > 0; 0 and below give 0

inline double clamp01(double x) {
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}
inline double clampTo(double x, double low, double high) {
    return x < low ? low : (x > high ? high : x);
}
inline double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a) {
    return a * (1.0 / length(a));
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 mix(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

// Integer hash of a lattice point: well mixed, cheap, the same everywhere.
std::uint32_t hash3(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);
// The hash as a number in [0, 1).
inline double hashUnit(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    return (hash3(x, y, z, seed) >> 8) * (1.0 / 16777216.0);
}

// Smooth value noise in [0, 1], and its sum over octaves (each half as strong, twice as fine).
double valueNoise2(double x, double y, std::uint32_t seed);
double valueNoise3(double x, double y, double z, std::uint32_t seed);
double fbm2(double x, double y, int octaves, std::uint32_t seed);
double fbm3(double x, double y, double z, int octaves, std::uint32_t seed);

}  // namespace veldrin::tools::paint
