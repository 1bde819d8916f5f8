// Lattice hashes and value noise for painting in code.
#include "tools/maths/noise.h"

#include <cmath>

#include "tools/maths/shaping.h"

namespace veldrin::tools::maths {
namespace {

// 6t^5 - 15t^4 + 10t^3: the space noise's fade, smooth in its second derivative too.
double quinticFade(double t) {
    // At t = 0.5 this gives 0.5, and its first and second derivatives are zero at t = 0 and 1, so
    // lattice cells join without creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

}  // namespace

std::uint32_t hash2(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Seed and coordinates are each multiplied by a fixed odd constant and xor-ed. The xor-shift
    // and multiply rounds then spread every input bit across the result. Negative coordinates wrap
    // through the unsigned cast.
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double valueNoise(double x, double y, std::uint32_t seed) {
    // Flooring before the cast keeps negative inputs in the right cell: -0.25 gives cell -1 and
    // fraction 0.75, where truncation would give 0.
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
    // Interpolates along x on the lower and upper rows with the faded tx, then between the rows
    // with ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Octaves must be at least 1, since the sum is divided by the summed amplitudes. Three octaves
// weigh 1, 0.5 and 0.25, so the total is 1.75. Each octave offsets the seed by 1013 so the layers
// differ.
double fractalNoise(double x, double y, int octaves, std::uint32_t seed) {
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

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    // Unlike hash2, the coordinates are mixed in one at a time, with a rotation between them. This
    // makes swapped coordinates hash differently before the same final avalanche.
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double valueNoise2(double x, double y, std::uint32_t seed) {
    // This goes through the 3D hash and quintic fade at z = 0, so its values differ from
    // valueNoise at the same point.
    return valueNoise3(x, y, 0.0, seed);
}

double valueNoise3(double x, double y, double z, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const auto iz = static_cast<std::int32_t>(fz);
    const double u = quinticFade(x - fx);
    const double v = quinticFade(y - fy);
    const double w = quinticFade(z - fz);
    auto corner = [&](int dx, int dy, int dz) { return hashUnit(ix + dx, iy + dy, iz + dz, seed); };
    // Blends the eight cube corners with mix, along x first, then y, then z.
    const double x00 = mix(corner(0, 0, 0), corner(1, 0, 0), u);
    const double x10 = mix(corner(0, 1, 0), corner(1, 1, 0), u);
    const double x01 = mix(corner(0, 0, 1), corner(1, 0, 1), u);
    const double x11 = mix(corner(0, 1, 1), corner(1, 1, 1), u);
    return mix(mix(x00, x10, v), mix(x01, x11, v), w);
}

double fbm2(double x, double y, int octaves, std::uint32_t seed) {
    return fbm3(x, y, 0.0, octaves, seed);
}

double fbm3(double x, double y, double z, int octaves, std::uint32_t seed) {
    double sum = 0.0;
    // Weights start at 0.5 and halve each octave. Dividing by their total cancels the starting
    // weight; four octaves give a total of 0.9375.
    double weight = 0.5;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise3(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u);
        total += weight;
        weight *= 0.5;
        // Rotate a little between octaves so the lattice does not line up.
        const double nx = x * 1.6 + y * 1.2 + 17.3;
        const double ny = -x * 1.2 + y * 1.6 + 5.1;
        x = nx;
        y = ny;
        // The matrix rows (1.6, 1.2) and (-1.2, 1.6) scale lengths by 2 as they rotate, so z
        // doubles too, with an offset of its own.
        z = z * 2.0 + 3.7;
    }
    return sum / total;
}

}  // namespace veldrin::tools::maths
