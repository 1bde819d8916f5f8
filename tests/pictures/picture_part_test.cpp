// The still picture: 5-6-5 expansion without bit replication, scaling to the frame, and its member.
#include "pictures/picture_part.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless_display.h"
#include "platform/tick_source.h"
#include "shell/fatal.h"
#include "shell/show_exit.h"
#include "support/memory_stream.h"

namespace veldrin {
namespace {

// Each case moves a field to the top of its byte and leaves the low bits 0: 0x8410 has red 16,
// green 32 and blue 16, and each becomes 0x80.
TEST(StillPicture, FiveSixFiveValuesMoveToTheTopOfTheirChannels) {
    struct Case {
        std::uint16_t value;
        std::uint32_t pixel;
    };
    for (const Case c :
         {Case{0xFFFF, 0xF8FCF8}, Case{0x0001, 0x000008}, Case{0x0000, 0}, Case{0xF800, 0xF80000},
          Case{0x07E0, 0x00FC00}, Case{0x0020, 0x000400}, Case{0x8410, 0x808080}}) {
        EXPECT_EQ(expand565(c.value), c.pixel) << std::hex << c.value;
    }
    // Every value keeps its bits: the expansion is one to one.
    std::vector<bool> seen(1 << 24);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        const std::uint32_t pixel = expand565(static_cast<std::uint16_t>(v));
        // The mask 0x070307 covers the three low bits of red and blue and the two low bits of
        // green, which the expansion leaves 0; seen, indexed by the whole 24-bit pixel, catches
        // any two inputs that land on one pixel.
        ASSERT_EQ(pixel & 0x070307, 0u);
        ASSERT_FALSE(seen[pixel]);
        seen[pixel] = true;
    }
}

class StillPictureLoad : public ::testing::Test {
  protected:
    // A member whose pixel at (x, y) is the 5-6-5 value (x * 31 + y) & 0xFFFF.
    static std::vector<std::uint8_t> numberedMember() {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // The largest value, 639 * 31 + 479 = 20288, fits in 16 bits, so the cast never
                // wraps and expected() computes the same number; the low byte is stored first.
                const std::uint16_t v = static_cast<std::uint16_t>(x * 31 + y);
                bytes.push_back(static_cast<std::uint8_t>(v));
                bytes.push_back(static_cast<std::uint8_t>(v >> 8));
            }
        }
        return bytes;
    }
    static std::uint32_t expected(int x, int y) { return expand565(static_cast<std::uint16_t>(x * 31 + y)); }

    void load(int width, int height) {
        surface.width = width;
        surface.height = height;
        initFrameBuffer(surface);
        // The reserve covers 640 x 480 x 4 plus 800 x 600 x 4 = 3,148,800 bytes, the largest frame
        // these tests load.
        arenaReserve(arena, 8'000'000);
        ShowContext context{stream, surface, clock, arena};
        loadPicturePart(context);
    }

    test::MemoryStream stream = [] {
        test::MemoryStream members;
        members.members["lorvin.bin"] = numberedMember();
        return members;
    }();
    FrameSurface surface;
    platform::HeadlessDisplay display;
    platform::VirtualTickSource ticks{60};
    // Members initialise in declaration order, so display and ticks must come before presenter,
    // and presenter and surface before clock.
    FramePresenter presenter{display, ticks};
    PartClock clock{presenter, surface};
    Arena arena;
};

TEST_F(StillPictureLoad, AtFullSizeThePictureReachesTheFrameUnscaled) {
    load(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(surface.row(y)[x], expected(x, y)) << x << "," << y;
        }
    }
    // Both pictures came from the arena: 640 x 480 and the frame size.
    EXPECT_EQ(arena.fill - arena.base, 2 * 640 * 480 * 4);
}

TEST_F(StillPictureLoad, AtHalfSizeEverySecondPixelOfEverySecondRowIsShown) {
    load(320, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(surface.row(y)[x], expected(2 * x, 2 * y)) << x << "," << y;
        }
    }
}

// Column 799 * 640 / 800 = 639 and row 599 * 480 / 600 = 479 are the picture's last, so the far
// corner must not read past them.
TEST_F(StillPictureLoad, AtLargerSizesTheLastRowAndColumnComeFromTheEdge) {
    load(800, 600);
    EXPECT_EQ(surface.row(599)[799], expected(639, 479));
    EXPECT_EQ(surface.row(0)[0], expected(0, 0));
}

}  // namespace
}  // namespace veldrin
