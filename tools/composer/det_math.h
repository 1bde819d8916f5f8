// Machine-independent maths for the composer: sine, exponential and logarithm from + - * / only.
//
// The songs must come out as the same bytes on every machine. The C library's sin, exp and log
// may differ in their last bit between library versions, and a last-bit difference can flip a
// rounded sample value. These functions use only IEEE-exact operations (add, multiply, divide,
// floor, ldexp, frexp) in a fixed order, and the build forbids fused multiply-add, so every
// machine computes the same doubles. They are accurate to a few units in the last place, far more
// than 16-bit audio needs.
#pragma once

#include <cmath>

namespace veldrin::tools {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.28318530717958647692;
inline constexpr double kLn2 = 0.69314718055994530942;

// Sine of x (radians), for |x| up to about 1e9.
inline double detSin(double x) {
    // Reduce to [-pi, pi] with a two-part 2*pi so that the reduction loses little precision.
    constexpr double kTwoPiHigh = 6.28318530717958623200;
    constexpr double kTwoPiLow = 2.44929359829470635445e-16;
    const double turns = std::floor(x / kTwoPi + 0.5);
    double r = (x - turns * kTwoPiHigh) - turns * kTwoPiLow;
    // Fold into [-pi/2, pi/2], where the series converges fast: sin(pi - r) = sin(r).
    if (r > kPi / 2) {
        r = kPi - r;
    } else if (r < -kPi / 2) {
        r = -kPi - r;
    }
    const double r2 = r * r;
    // Taylor series to r^19: the first omitted term is below 1e-17 at |r| = pi/2.
    double sum = 1.0 / 121645100408832000.0;   // 1/19!
    sum = 1.0 / 355687428096000.0 - r2 * sum;  // 1/17!
    sum = 1.0 / 1307674368000.0 - r2 * sum;    // 1/15!
    sum = 1.0 / 6227020800.0 - r2 * sum;       // 1/13!
    sum = 1.0 / 39916800.0 - r2 * sum;         // 1/11!
    sum = 1.0 / 362880.0 - r2 * sum;           // 1/9!
    sum = 1.0 / 5040.0 - r2 * sum;             // 1/7!
    sum = 1.0 / 120.0 - r2 * sum;              // 1/5!
    sum = 1.0 / 6.0 - r2 * sum;                // 1/3!
    sum = 1.0 - r2 * sum;
    return r * sum;
}

inline double detCos(double x) {
    return detSin(x + kPi / 2);
}

// e to the power x; 0 below -700, and no overflow handling above 700 (never needed here).
inline double detExp(double x) {
    if (x < -700.0) {
        return 0.0;
    }
    // x = k ln2 + r with |r| <= ln2 / 2.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;
    double sum = 1.0;
    for (int n = 16; n >= 1; --n) {
        sum = 1.0 + sum * r / n;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

// 2 to the power x.
inline double detExp2(double x) {
    return detExp(x * kLn2);
}

// Natural logarithm of x > 0.
inline double detLog(double x) {
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);  // x = mantissa * 2^exponent, mantissa in [0.5, 1)
    if (mantissa < 0.70710678118654752440) {
        mantissa *= 2.0;
        exponent -= 1;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (mantissa - 1.0) / (mantissa + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (int n = 27; n >= 1; n -= 2) {
        sum = 1.0 / n + s2 * sum;
    }
    return 2.0 * s * sum + exponent * kLn2;
}

inline double detLog2(double x) {
    return detLog(x) / kLn2;
}

// Hyperbolic tangent: a smooth saturation for drums and overdriven tones.
inline double detTanh(double x) {
    if (x > 20.0) {
        return 1.0;
    }
    if (x < -20.0) {
        return -1.0;
    }
    const double e = detExp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

}  // namespace veldrin::tools
