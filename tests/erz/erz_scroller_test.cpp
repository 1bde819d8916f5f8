// The end scroller: its first frame, its speed at every frame size, and how frame rows come from the canvas.
#include <gtest/gtest.h>

#include <vector>

#include "erz/erz_runner.h"

namespace veldrin::test {
namespace {

// A state holding only what the scroller uses: the image and the canvas.
struct ScrollFixture {
    ScrollFixture(int width, int height)
        : image(static_cast<std::size_t>(width) * height, 9), canvas(320 * 24000) {
        for (std::size_t i = 0; i < canvas.size(); ++i) {
            const std::size_t row = i / 320;
            const std::size_t column = i % 320;
            canvas[i] = static_cast<std::uint8_t>(row * 3 + column);
        }
        state.width = width;
        state.height = height;
        state.indexImage = image.data();
        state.textCanvas = canvas.data();
        state.scrollLimit = 24000;
    }
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> canvas;
    erz::ErzState state{};
};

TEST(ErzScroller, TheFirstFrameMovesNothing) {
    ScrollFixture fixture(320, 240);
    erz::EndScroller scroller = erz::startEndScroller(fixture.state, 123456);
    EXPECT_EQ(scroller.partStart, 123456);
    EXPECT_EQ(erz::scrollTo(fixture.state, scroller, erz::scrollPosition(0, 240)), 0);
    EXPECT_EQ(erz::scrollTo(fixture.state, scroller, erz::scrollPosition(60, 240)), 0);  // 0.88 rows
    for (std::uint8_t pixel : fixture.image) {
        ASSERT_EQ(pixel, 9);
    }
}

TEST(ErzScroller, OneFrameHeightEvery16384MsAtEverySize) {
    struct Case {
        int width;
        int height;
        std::int32_t stepX;  // 16.16
        std::int32_t stepY;
    };
    // Up to 800x600 the steps are the 8.8 steps shifted up; larger frames take the finer step.
    const Case cases[] = {
        {320, 240, 256 << 8, 256 << 8}, {400, 300, 204 << 8, 204 << 8}, {512, 384, 160 << 8, 160 << 8},
        {640, 480, 128 << 8, 128 << 8}, {800, 600, 102 << 8, 102 << 8}, {1600, 1200, 13107, 13107},
        {2880, 2160, 7281, 7281},
    };
    for (const Case& c : cases) {
        const int width = c.width;
        const int height = c.height;
        ScrollFixture fixture(width, height);
        erz::EndScroller scroller = erz::startEndScroller(fixture.state, 0);
        EXPECT_EQ(scroller.stepX, c.stepX) << width;
        EXPECT_EQ(scroller.stepY, c.stepY) << height;
        EXPECT_EQ(erz::scrollPosition(16384, height), static_cast<std::uint32_t>(height));
        EXPECT_EQ(erz::scrollPosition(200000, height), (200000u * height) >> 14);
        if (width > 800) {
            // The last frame column shows the canvas's last column: nothing is cut off at the right.
            EXPECT_EQ((static_cast<std::uint32_t>(width - 1) * scroller.stepX) >> 16, 319u) << width;
        }
        // Frames every 100 ms, the last at 16,384 ms: the rows moved add up to one frame height.
        int moved = 0;
        for (int t = 0; t <= 16384; t = t + 100 > 16384 && t < 16384 ? 16384 : t + 100) {
            moved += erz::scrollTo(fixture.state, scroller, erz::scrollPosition(t, height));
        }
        EXPECT_EQ(moved, height);
        // About 240 canvas rows have come in, whatever the size: 14.65 a second.
        const std::uint32_t canvasRows = scroller.canvasRow >> 16;
        EXPECT_GE(canvasRows, 239u) << width;
        EXPECT_LE(canvasRows, 240u) << width;
        // Frame row y now shows canvas row (y x stepY) >> 16, column (x x stepX) >> 16.
        for (int y = 0; y < height; ++y) {
            const std::uint32_t canvasRow = (static_cast<std::uint32_t>(y) * scroller.stepY) >> 16;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t column = (static_cast<std::uint32_t>(x) * scroller.stepX) >> 16;
                ASSERT_EQ(fixture.image[static_cast<std::size_t>(y) * width + x],
                          fixture.canvas[canvasRow * 320 + column])
                    << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
}

TEST(ErzScroller, AJumpLargerThanTheFrameRefillsItOnce) {
    ScrollFixture fixture(320, 240);
    erz::EndScroller scroller = erz::startEndScroller(fixture.state, 0);
    // A frame that comes 40 seconds late moves by one frame height only; the canvas falls behind.
    EXPECT_EQ(erz::scrollTo(fixture.state, scroller, erz::scrollPosition(40000, 240)), 240);
    EXPECT_EQ(scroller.position, erz::scrollPosition(40000, 240));
    EXPECT_EQ(scroller.canvasRow >> 16, 240u);
}

TEST(ErzScroller, TheScrollersTimeEndsBeforeTheCanvasAtEveryHeight) {
    for (int height : {240, 600, 1200, 1968, 2160}) {
        EXPECT_LT(erz::scrollPosition(erz::kScrollerMs + 1000, height),
                  static_cast<std::uint32_t>(erz::scrollLimitFor(height)))
            << height;
    }
}

}  // namespace
}  // namespace veldrin::test
