// The float trigonometric functions give the correctly rounded float.
#include "shell/float_functions.h"

#include <gtest/gtest.h>

namespace veldrin {
namespace {

// Arguments near 0.1 where the C library's float functions on our build machine land one unit in
// the last place away; the expected values are the exact results rounded once to float.
TEST(FloatFunctions, GiveTheCorrectlyRoundedFloat) {
    struct Case {
        const char* name;
        float actual;
        float expected;
    };
    const Case cases[] = {
        {"sin", sinF(0x1.9999b2p-4f), 0x1.98eb04p-4f},
        {"cos", cosF(0x1.9999cap-4f), 0x1.fd712ep-1f},
        {"tan", tanF(0x1.999ad2p-4f), 0x1.9af9c2p-4f},
        {"atan2", atan2F(0x1.99999cp-4f, 0.75f), 0x1.0f773p-3f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace veldrin
