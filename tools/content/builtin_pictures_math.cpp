// Machine-independent maths for the picture generators.
#include "tools/content/builtin_pictures_math.h"

namespace veldrin::tools::paint {
namespace {

constexpr double kHalfPi = kPi / 2.0;
constexpr double kLn2 = 0.69314718055994530942;

// Taylor series on |r| <= pi/4, enough terms for double precision there.
double sinKernel(double r) {
    const double r2 = r * r;
    // Evaluated in Horner form up to the r^13 term; the cosine kernel below goes up to r^14.
    return r * (1.0 +
                r2 * (-1.0 / 6.0 +
                      r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 +
                                                r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0 +
                                                                             r2 * (1.0 / 6227020800.0)))))));
}

double cosKernel(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 +
                                    r2 * (-1.0 / 720.0 +
                                          r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 +
                                                                      r2 * (1.0 / 479001600.0 +
                                                                            r2 * (-1.0 / 87178291200.0)))))));
}

// x = quadrant * pi/2 + r with |r| <= pi/4.
double reduceToQuadrant(double x, std::int64_t& quadrant) {
    // std::nearbyint rounds in the current rounding mode, by default to nearest with ties to even.
    // Example: x = 2.0 gives k = 1 and r ≈ 0.429.
    const double k = std::nearbyint(x / kHalfPi);
    quadrant = static_cast<std::int64_t>(k);
    return x - k * kHalfPi;
}

double fade(double t) {
    // 6t^5 - 15t^4 + 10t^3 maps 0, 0.5 and 1 to themselves with zero slope and zero curvature at
    // both ends, so neighbouring noise cells join without creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

}  // namespace

double sinD(double x) {
    std::int64_t quadrant = 0;
    const double r = reduceToQuadrant(x, quadrant);
    // quadrant & 3 also works for negative quadrants in two's complement, since -1 & 3 is 3. For x
    // = 2.0, quadrant 1 returns cosKernel(0.429) ≈ 0.909, which is sin 2.
    switch (quadrant & 3) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

double cosD(double x) {
    return sinD(x + kHalfPi);
}

double expD(double x) {
    // Clamping to ±700 keeps 2^k well inside the double range, so the result stays finite and
    // nonzero. Then x = k ln2 + r with |r| ≤ ln2 / 2, 14 Taylor terms give e^r, and ldexp scales
    // it by 2^k. For x = 1: k = 1, r ≈ 0.307, e^r ≈ 1.359, doubled ≈ 2.718.
    x = clampTo(x, -700.0, 700.0);
    const double k = std::nearbyint(x / kLn2);
    const double r = x - k * kLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term = term * r / n;
        sum = sum + term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double logD(double x) {
    if (!(x > 0.0)) {
        return -1.0e300;
    }
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // m in [0.5, 1)
    // Moving m into [1/√2, √2) keeps |f| small so the series converges fast. Example x = 4: frexp
    // gives 0.5 and 3, adjusted to m = 1 and exponent 2, so f = 0 and the result is 2 ln2.
    if (m < 0.70710678118654752440) {
        m = m * 2.0;
        exponent -= 1;
    }
    // log m = 2 atanh f with f = (m - 1) / (m + 1), |f| < 0.172.
    const double f = (m - 1.0) / (m + 1.0);
    const double f2 = f * f;
    double sum = 0.0;
    // Horner sum of f^(n-1) / n over odd n from 21 down to 1.
    for (int n = 21; n >= 1; n -= 2) {
        sum = 1.0 / n + f2 * sum;
    }
    return exponent * kLn2 + 2.0 * f * sum;
}

double powD(double base, double exponent) {
    // A base of zero or below returns 0 whatever the exponent, exponent 0 included.
    if (!(base > 0.0)) {
        return 0.0;
    }
    return expD(exponent * logD(base));
}

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    // The seed and each coordinate are multiplied in and mixed with bit rotations, then
    // alternating shifts and multiplies spread every input bit across the word. Unsigned
    // arithmetic wraps modulo 2^32.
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
    return valueNoise3(x, y, 0.0, seed);
}

double valueNoise3(double x, double y, double z, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const auto iz = static_cast<std::int32_t>(fz);
    const double u = fade(x - fx);
    const double v = fade(y - fy);
    const double w = fade(z - fz);
    // The eight lattice corners around the point are hashed and blended trilinearly with faded
    // weights, so the value at a lattice point is that corner's hash and the result stays in [0,
    // 1).
    auto corner = [&](int dx, int dy, int dz) { return hashUnit(ix + dx, iy + dy, iz + dz, seed); };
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
    // Weights 0.5, 0.25 and so on are divided by their total at the end, so the result stays in
    // the range of a single octave; octaves must be at least 1, or total stays 0.
    double weight = 0.5;
    double total = 0.0;
    // Each octave gets its own seed, offset by 101. The matrix [[1.6, 1.2], [-1.2, 1.6]] scales by
    // exactly 2 and rotates, so the frequency doubles from one octave to the next.
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise3(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u);
        total += weight;
        weight *= 0.5;
        // Rotate a little between octaves so the lattice does not line up.
        const double nx = x * 1.6 + y * 1.2 + 17.3;
        const double ny = -x * 1.2 + y * 1.6 + 5.1;
        x = nx;
        y = ny;
        z = z * 2.0 + 3.7;
    }
    return sum / total;
}

}  // namespace veldrin::tools::paint
