// Float-to-integer conversions with the rounding rule stated in each name, saturating and NaN-safe.
//
// The show's parts convert floats to integers under a rounding mode that one part sets and the
// next may inherit. We never change the processor's mode: the mode is a value (RoundingMode)
// and every conversion goes through one of these helpers. Out-of-range values saturate to the
// int32 limits and NaN converts to 0, so no input can make a conversion undefined; in range
// each helper rounds exactly as its name says.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace veldrin {

enum class RoundingMode : std::uint8_t {
    kNearest,   // round half to even: the processor's default, before any part changes it
    kUpward,    // toward plus infinity: every conversion is a ceiling
    kTruncate,  // toward zero
};

namespace rounding_detail {

// Converts an already integral double to int32 with saturation.
inline std::int32_t saturate(double integral) {
    if (std::isnan(integral)) {
        return 0;
    }
    if (integral >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (integral <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(integral);
}

}  // namespace rounding_detail

// Smallest integer not below x.
inline std::int32_t ceilToInt(double x) {
    return rounding_detail::saturate(std::ceil(x));
}
// The same ceiling for a 32-bit float, without the detour through double: truncate, then step up when
// the truncation lay below x. Saturates and maps NaN to 0 exactly like ceilToInt (the triangle fillers
// convert several values per 16 pixels with it).
inline std::int32_t ceilFloatToInt(float x) {
    if (x > -2147483648.0f && x < 2147483648.0f) {
        const auto truncated = static_cast<std::int32_t>(x);
        return truncated + (static_cast<float>(truncated) < x ? 1 : 0);
    }
    return ceilToInt(x);
}
// The same ceiling as a 64-bit integer, for 12.20 screen x past 2048 pixels: inside the int32 range it is
// ceilFloatToInt; beyond it, exact up to +-2^40 (a million pixels) and saturating there, so that an edge's
// start plus its rows' steps cannot overflow. NaN converts to 0.
inline constexpr std::int64_t kCeil64Limit = std::int64_t{1} << 40;
inline std::int64_t ceilFloatToInt64(float x) {
    if (x > -2147483648.0f && x < 2147483648.0f) {
        return ceilFloatToInt(x);
    }
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= static_cast<float>(kCeil64Limit)) {
        return kCeil64Limit;
    }
    if (x <= -static_cast<float>(kCeil64Limit)) {
        return -kCeil64Limit;
    }
    return static_cast<std::int64_t>(std::ceil(x));
}
// Integer part of x (toward zero).
inline std::int32_t truncToInt(double x) {
    return rounding_detail::saturate(std::trunc(x));
}
// Nearest integer, halves to the even neighbour.
inline std::int32_t roundToNearest(double x) {
    return rounding_detail::saturate(std::nearbyint(x));
}
// Largest integer not above x.
inline std::int32_t floorToInt(double x) {
    return rounding_detail::saturate(std::floor(x));
}

// Converts as the processor would under the given mode.
inline std::int32_t convertToInt(double x, RoundingMode mode) {
    switch (mode) {
        case RoundingMode::kUpward:
            return ceilToInt(x);
        case RoundingMode::kTruncate:
            return truncToInt(x);
        case RoundingMode::kNearest:
        default:
            return roundToNearest(x);
    }
}

// Fixed-point formats used across the show.
inline constexpr std::int32_t kOne16_16 = 1 << 16;  // 16.16: 16 integer bits, 16 fraction bits
inline constexpr std::int32_t kOne8_8 = 1 << 8;     // 8.8
inline constexpr std::int32_t kOne12_20 = 1 << 20;  // 12.20: screen x in the fillers

}  // namespace veldrin
