// Frame sizes: which are allowed, what a refused one is offered instead, what fits a screen, the arena's
// room.
#include "shell/frame_sizes.h"

#include <gtest/gtest.h>

#include "shell/arena.h"

namespace veldrin {
namespace {

// Allowed sizes are exactly 4:3 with a width that is a multiple of eight from 320 to 2880.
// 1000x750 passes (1000 = 8 * 125), 1004x753 fails on the step, 1000x751 fails on the ratio, and
// 312 and 2888 fall outside the range.
TEST(FrameSizes, AllowedAreFourByThreeWithWidthsInStepsOfEightFrom320To2880) {
    struct Case {
        FrameSize size;
        bool allowed;
    };
    const Case cases[] = {
        {{320, 240}, true},    {{400, 300}, true},    {{512, 384}, true},   {{640, 480}, true},
        {{800, 600}, true},    {{1024, 768}, true},   {{1400, 1050}, true}, {{1600, 1200}, true},
        {{2880, 2160}, true},  {{1000, 750}, true},   {{312, 234}, false},  {{2888, 2166}, false},
        {{1920, 1080}, false}, {{1004, 753}, false},  {{1000, 751}, false}, {{0, 0}, false},
        {{-320, -240}, false}, {{3840, 2880}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAllowedFrameSize(c.size), c.allowed) << frameSizeName(c.size);
    }
    // The built-in lists must themselves obey the rule.
    for (const FrameSize& size : kClassicFrameSizes) {
        EXPECT_TRUE(isAllowedFrameSize(size)) << frameSizeName(size);
    }
    for (const FrameSize& size : kLargerDialogFrameSizes) {
        EXPECT_TRUE(isAllowedFrameSize(size)) << frameSizeName(size);
    }
}

// Only plain digits, a lower-case x, then digits, with nothing else, read back. Signs, spaces, a
// capital X, trailing text and a number too large for an int are all refused.
TEST(FrameSizes, NamesReadBackOnlyWhenWrittenAsWidthXHeight) {
    EXPECT_EQ(parseFrameSizeName("1600x1200"), (FrameSize{1600, 1200}));
    for (const char* text : {"", "x", "1600", "1600x", "x1200", "1600X1200", "+1600x1200", "-8x6",
                             "16 00x1200", "1600x1200 ", "99999999999x1", "1600x1200x"}) {
        EXPECT_FALSE(parseFrameSizeName(text).has_value()) << text;
    }
}

// At most two sizes are offered. For 1920x1080 the first keeps the height (1440x1080) and the
// second the width (1920x1440). A size past either end gets only the end size.
TEST(FrameSizes, ARefusedSizeIsOfferedTheNearestAllowedOnes) {
    struct Case {
        FrameSize asked;
        std::vector<FrameSize> nearest;
    };
    const Case cases[] = {
        {{1920, 1080}, {{1440, 1080}, {1920, 1440}}},  // its height, then its width
        {{1001, 751}, {{1000, 750}, {1008, 756}}},
        {{1024, 767}, {{1024, 768}, {1016, 762}}},
        {{3840, 2160}, {{2880, 2160}}},  // nothing beyond the largest
        {{100, 100}, {{320, 240}}},      // nor below the smallest
        {{0, 0}, {{320, 240}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestAllowedFrameSizes(c.asked), c.nearest) << frameSizeName(c.asked);
    }
}

// Worked case: the room 1920x1048 is height-bound, 1048 * 4 / 3 is about 1397, the width steps
// down to the multiple of eight 1392, and 1392 * 3 / 4 = 1044. A room under 320x240 in either
// direction gives nothing.
TEST(FrameSizes, NativeIsTheLargestAllowedSizeInTheRoom) {
    struct Case {
        int roomWidth;
        int roomHeight;
        std::optional<FrameSize> size;
    };
    const Case cases[] = {
        {1920, 1080, FrameSize{1440, 1080}},
        {3840, 2160, FrameSize{2880, 2160}},
        {2560, 1440, FrameSize{1920, 1440}},
        {1366, 768, FrameSize{1024, 768}},
        {1920, 1048, FrameSize{1392, 1044}},  // a window's usable area below a panel
        {1280, 1024, FrameSize{1280, 960}},
        {7680, 4320, FrameSize{2880, 2160}},
        {800, 600, FrameSize{800, 600}},
        {320, 240, FrameSize{320, 240}},
        {319, 240, std::nullopt},
        {640, 239, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(largestAllowedFrameSizeWithin(c.roomWidth, c.roomHeight), c.size)
            << c.roomWidth << "x" << c.roomHeight;
    }
}

// The dialog shows the classic sizes, then larger allowed ones that fit the given screen. With no
// screen, or an 800x600 one, it shows the classic list alone. 1920x1080 adds four sizes, up to
// 1400x1050.
TEST(FrameSizes, TheDialogListsTheClassicSizesFirstAndTheLargerOnesThatFit) {
    const std::vector<FrameSize> classic(std::begin(kClassicFrameSizes), std::end(kClassicFrameSizes));
    EXPECT_EQ(dialogFrameSizes(std::nullopt), classic);
    EXPECT_EQ(dialogFrameSizes(FrameSize{800, 600}), classic);
    std::vector<FrameSize> fullHd = classic;
    fullHd.insert(fullHd.end(), {{1024, 768}, {1152, 864}, {1280, 960}, {1400, 1050}});
    EXPECT_EQ(dialogFrameSizes(FrameSize{1920, 1080}), fullHd);
    EXPECT_EQ(dialogFrameSizes(FrameSize{3840, 2160}).size(), std::size(kClassicFrameSizes) + 8);
}

// A classic size gets the fixed arena. A larger frame adds 32 bytes per pixel beyond 800x600, so
// 1024x768 adds (786432 - 480000) * 32 = 9805824 bytes.
TEST(ArenaSize, TheClassicSizesKeepTheirArenaALargerFrameAddsItsPixels) {
    for (const FrameSize& size : kClassicFrameSizes) {
        EXPECT_EQ(arenaSizeFor(true, size.width, size.height), kArenaSizeWithMusic);
        EXPECT_EQ(arenaSizeFor(false, size.width, size.height), kArenaSizeWithoutMusic);
    }
    EXPECT_EQ(arenaSizeFor(true, 1024, 768), kArenaSizeWithMusic + (1024u * 768 - 800 * 600) * 32);
    // The largest frame's arena still fits the allocator's 32-bit sizes, with room to spare.
    EXPECT_EQ(arenaSizeFor(false, 2880, 2160), kArenaSizeWithoutMusic + (2880u * 2160 - 800 * 600) * 32);
    // For 2880x2160 the extra is (6220800 - 480000) * 32 = 183705600 bytes; the unsigned literals
    // keep these products in unsigned arithmetic.
    EXPECT_LT(arenaSizeFor(true, 2880, 2160), 256'000'000u);
}

}  // namespace
}  // namespace veldrin
