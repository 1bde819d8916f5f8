// The fillers' float ceiling against the general one, over a wide sample of float bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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

}  // namespace
}  // namespace veldrin
