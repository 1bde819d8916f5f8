// The working frame's set-up, copy and nearest-neighbour scaling.
#include "shell/frame_surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldrin {
namespace {

// Each pixel holds y << 12 | x, so any copied or scaled value shows which source pixel it came
// from. This holds while x stays below 4096, and the widths used here are at most 640.
std::vector<std::uint32_t> numberedImage(int width, int height) {
    std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(y << 12 | x);
        }
    }
    return image;
}

// A 320x240 frame gets 4 bytes per pixel, a pitch of 320 * 4 = 1280, pixels that point at its own
// buffer, and red, green and blue at bits 16, 8 and 0. Every byte starts as 0x0F until clearFrame
// zeroes it.
TEST(FrameSurface, NewFrameHasTheStandardLayoutAndTheFillByte) {
    FrameSurface surface;
    surface.width = 320;
    surface.height = 240;
    initFrameBuffer(surface);
    EXPECT_EQ(surface.pitch, 1280);
    EXPECT_EQ(surface.sizeBytes, 320u * 240 * 4);
    EXPECT_EQ(surface.pixels, surface.buffer);
    EXPECT_EQ(surface.redShift, 16);
    EXPECT_EQ(surface.greenShift, 8);
    EXPECT_EQ(surface.blueShift, 0);
    for (std::uint32_t i = 0; i < surface.sizeBytes; ++i) {
        ASSERT_EQ(surface.buffer[i], 0x0F) << i;
    }
    // For this layout no conversion buffer is prepared, so the copy below passes nullptr.
    EXPECT_EQ(prepareImageCopy(surface), nullptr);
    clearFrame(surface);
    EXPECT_EQ(surface.row(239)[319], 0u);

    const auto image = numberedImage(320, 240);
    copyImageToFrame(image.data(), surface, nullptr);
    EXPECT_EQ(surface.row(100)[7], image[100 * 320 + 7]);
}

// For 640 to 800 the step is 640 / 800 * 65536 = 52428.8, which rounds to 52429 either way. For
// 400 wide, upward rounding turns 104857.6 into 104858.
TEST(ScaleImage, StepsAndEndPixels) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
        RoundingMode mode;
    };
    for (const Case c :
         {Case{640, 480, 800, 600, RoundingMode::kNearest}, Case{640, 480, 800, 600, RoundingMode::kUpward},
          Case{640, 480, 320, 240, RoundingMode::kNearest}, Case{640, 480, 512, 384, RoundingMode::kUpward},
          Case{640, 480, 400, 300, RoundingMode::kUpward}}) {
        const auto source = numberedImage(c.sourceWidth, c.sourceHeight);
        std::vector<std::uint32_t> destination(static_cast<std::size_t>(c.width) * c.height);
        scaleImage(source.data(), destination.data(), c.sourceWidth, c.sourceHeight, c.width, c.height,
                   c.mode);
        // The step is the ratio in 16.16, and source positions are floor(k * step / 65536).
        const auto step = static_cast<std::uint64_t>(
            convertToInt(static_cast<double>(c.sourceWidth) / c.width * 65536, c.mode));
        // Samples the first two rows and columns, the middle, and the last, where a step that is
        // too large would read past the source.
        for (int y : {0, 1, c.height / 2, c.height - 1}) {
            for (int x : {0, 1, c.width / 3, c.width - 1}) {
                const std::uint32_t want =
                    static_cast<std::uint32_t>((y * step >> 16) << 12 | (x * step >> 16));
                ASSERT_EQ(destination[static_cast<std::size_t>(y) * c.width + x], want)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
}

// The last pixel maps to 799 * 52429 >> 16 = 639 and 599 * 52429 >> 16 = 479. Pixel 1 stays on
// source 0, and pixel 2 moves to 104858 >> 16 = 1.
TEST(ScaleImage, WorkedExamples) {
    const auto source = numberedImage(640, 480);
    std::vector<std::uint32_t> large(800 * 600);
    scaleImage(source.data(), large.data(), 640, 480, 800, 600, RoundingMode::kNearest);
    EXPECT_EQ(large[599 * 800 + 799], static_cast<std::uint32_t>(479 << 12 | 639));
    EXPECT_EQ(large[1 * 800 + 1], static_cast<std::uint32_t>(0 << 12 | 0));  // 52429 / 65536 < 1
    EXPECT_EQ(large[2 * 800 + 2], static_cast<std::uint32_t>(1 << 12 | 1));

    std::vector<std::uint32_t> small(320 * 240);
    // Halving gives a step of exactly 2.0 (131072), so destination (x, y) reads source (2x, 2y):
    // (7, 5) reads (14, 10), and (319, 239) reads (638, 478).
    scaleImage(source.data(), small.data(), 640, 480, 320, 240, RoundingMode::kNearest);
    EXPECT_EQ(small[0], source[0]);
    EXPECT_EQ(small[5 * 320 + 7], source[10 * 640 + 14]);
    EXPECT_EQ(small[239 * 320 + 319], source[478 * 640 + 638]);
}

}  // namespace
}  // namespace veldrin
