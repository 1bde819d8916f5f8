// The fillers' float ceiling against the general one, over a wide sample of float bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fillers/rasteriser.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

float floatFromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FloatCeiling, AgreesWithCeilToIntEverywhere) {
    // Every 251st bit pattern covers every exponent, both signs, NaNs and infinities.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 251) {
        const float x = floatFromBits(static_cast<std::uint32_t>(bits));
        ASSERT_EQ(ceilFloatToInt(x), ceilToInt(x)) << std::hexfloat << x;
    }
    const float edges[] = {-0.5f,
                           -0.0f,
                           0.0f,
                           0.25f,
                           1.0f,
                           -1.0f,
                           10.01f,
                           2147483520.0f,
                           2147483648.0f,
                           -2147483648.0f,
                           -2147483904.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min()};
    for (float x : edges) {
        EXPECT_EQ(ceilFloatToInt(x), ceilToInt(x)) << std::hexfloat << x;
    }
    EXPECT_EQ(ceilFloatToInt(10.01f), 11);
    EXPECT_EQ(ceilFloatToInt(-0.5f), 0);
}

// The four-at-once ceilings against ceilFloatToInt: sliding windows over a wide sample of bit patterns, so
// that in-range values share a group with out-of-range ones, NaNs and infinities in every lane.
TEST(FloatCeiling, FourAtOnceAgreeWithOneAtATime) {
    std::vector<float> samples;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
        samples.push_back(floatFromBits(static_cast<std::uint32_t>(bits)));
    }
    for (float x : {-0.5f, -0.0f, 0.5f, 2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        samples.push_back(x);
    }
    for (std::size_t first = 0; first + 4 <= samples.size(); ++first) {
        const float values[4] = {samples[first], samples[first + 1], samples[first + 2], samples[first + 3]};
        std::int32_t ceilings[4];
        rasteriser::ceilFourFloatsToInt(values[0], values[1], values[2], values[3], ceilings);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(ceilings[k], ceilFloatToInt(values[k])) << std::hexfloat << values[k];
        }
    }
}

}  // namespace
}  // namespace veldrin
