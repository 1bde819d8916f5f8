// Machine-independent elementary functions for the content tools: the same bits on every computer.
//
// The generated data must come out as the same bytes everywhere. The C library's sin, exp, pow and
// atan2 may differ in their last bit between library versions and processors (with and without fused
// multiply-add), and one differing bit can flip a rounded sample or move a painted edge by a pixel.
// These functions use only operations that IEEE 754 rounds the same everywhere (+, -, *, /, sqrt,
// floor, nearbyint, ldexp, frexp) in a fixed order, and the build never contracts them into fused
// operations. They are accurate to a few units in the last place.
#pragma once

#include <cmath>
#include <cstdint>

namespace veldrin::tools::maths {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.28318530717958647692;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kLn2 = 0.69314718055994530942;

namespace exact_detail {

// Taylor series on |r| <= pi/4, enough terms for double precision there.
inline double sinKernel(double r) {
    const double r2 = r * r;
    return r * (1.0 +
                r2 * (-1.0 / 6.0 +
                      r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 +
                                                r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0 +
                                                                             r2 * (1.0 / 6227020800.0)))))));
}

inline double cosKernel(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 +
                                    r2 * (-1.0 / 720.0 +
                                          r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 +
                                                                      r2 * (1.0 / 479001600.0 +
                                                                            r2 * (-1.0 / 87178291200.0)))))));
}

// Arc tangent of 0 <= x <= 1.
inline double atanUnit(double x) {
    // Halve the angle twice, atan(x) = 2 atan(x / (1 + sqrt(1 + x^2))), so that the series below
    // runs on |x| <= tan(pi / 16) < 0.2, where 14 terms reach double precision.
    x = x / (1.0 + std::sqrt(1.0 + x * x));
    x = x / (1.0 + std::sqrt(1.0 + x * x));
    const double x2 = x * x;
    double sum = 0.0;
    for (int n = 27; n >= 1; n -= 2) {
        sum = 1.0 / n - x2 * sum;
    }
    return 4.0 * x * sum;
}

}  // namespace exact_detail

// Sine of x (radians), for |x| up to about 1e9.
inline double exactSin(double x) {
    // x = quadrant * pi/2 + r with |r| <= pi/4.
    const double k = std::nearbyint(x / kHalfPi);
    const double r = x - k * kHalfPi;
    switch (static_cast<std::int64_t>(k) & 3) {
        case 0:
            return exact_detail::sinKernel(r);
        case 1:
            return exact_detail::cosKernel(r);
        case 2:
            return -exact_detail::sinKernel(r);
        default:
            return -exact_detail::cosKernel(r);
    }
}

inline double exactCos(double x) {
    return exactSin(x + kHalfPi);
}

// Arc tangent of y / x in (-pi, pi], the quadrant taken from the signs; 0 for (0, 0).
inline double exactAtan2(double y, double x) {
    if (x == 0.0) {
        return y > 0.0 ? kHalfPi : (y < 0.0 ? -kHalfPi : 0.0);
    }
    const double ratio = std::fabs(y / x);
    double angle =
        ratio <= 1.0 ? exact_detail::atanUnit(ratio) : kHalfPi - exact_detail::atanUnit(1.0 / ratio);
    if (x < 0.0) {
        angle = kPi - angle;
    }
    return y < 0.0 ? -angle : angle;
}

// e to the power x; 0 below -700, and x is clamped to 700 above (never needed that large).
inline double exactExp(double x) {
    if (x < -700.0) {
        return 0.0;
    }
    if (x > 700.0) {
        x = 700.0;
    }
    // x = k ln2 + r with |r| <= ln2 / 2.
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

// 2 to the power x.
inline double exactExp2(double x) {
    return exactExp(x * kLn2);
}

// Natural logarithm of x > 0; 0 and below give a large negative number.
inline double exactLog(double x) {
    if (!(x > 0.0)) {
        return -1.0e300;
    }
    int exponent = 0;
    double mantissa = std::frexp(x, &exponent);  // x = mantissa * 2^exponent, mantissa in [0.5, 1)
    if (mantissa < 0.70710678118654752440) {
        mantissa = mantissa * 2.0;
        exponent -= 1;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (mantissa - 1.0) / (mantissa + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (int n = 21; n >= 1; n -= 2) {
        sum = 1.0 / n + s2 * sum;
    }
    return exponent * kLn2 + 2.0 * s * sum;
}

inline double exactLog2(double x) {
    return exactLog(x) / kLn2;
}

// base to the power exponent for base > 0; 0 and below give 0.
inline double exactPow(double base, double exponent) {
    if (!(base > 0.0)) {
        return 0.0;
    }
    return exactExp(exponent * exactLog(base));
}

// Hyperbolic tangent: a smooth saturation.
inline double exactTanh(double x) {
    if (x > 20.0) {
        return 1.0;
    }
    if (x < -20.0) {
        return -1.0;
    }
    const double e = exactExp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

}  // namespace veldrin::tools::maths
