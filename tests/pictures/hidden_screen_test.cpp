// The hidden screen: its three steps against computed expectations, and its phases on a virtual clock.
#include "pictures/hidden_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "app/embedded_pictures.h"
#include "pictures/image_decoder.h"
#include "platform/headless_display.h"
#include "shell/presenter.h"
#include "shell/rounding.h"
#include "shell/show_exit.h"

namespace veldrin {
namespace {

using Buffer = std::vector<std::uint32_t>;
constexpr int kW = kHiddenWidth;
constexpr int kH = kHiddenHeight;

Buffer randomBuffer(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Buffer b(static_cast<std::size_t>(width) * height);
    for (auto& p : b) {
        p = random();
    }
    return b;
}

std::uint32_t average(std::uint32_t a, std::uint32_t b) {
    return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
}

// ---- zoomBlend ----

TEST(ZoomBlend, AtTheStartTheFirstRowsBlendWithPixelsFarBelowAndRightOfThem) {
    // t = 0: centre (320, 360), shift 3. Row 1, column 0 takes row 45, column 40; column 1
    // takes column 41, as the shift rounds -319 / 8 down to -40.
    const Buffer before = randomBuffer(kW, kH, 1);
    Buffer after = before;
    zoomBlend(after.data(), 320, 360, 3);
    EXPECT_EQ(after[1 * kW + 0], average(before[45 * kW + 40], before[1 * kW + 0]));
    EXPECT_EQ(after[1 * kW + 1], average(before[45 * kW + 41], before[1 * kW + 1]));
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + kW, before.begin())) << "row 0 must not change";
}

TEST(ZoomBlend, ReadsPixelsThatThisPassHasAlreadyWritten) {
    const Buffer before = randomBuffer(kW, kH, 2);
    Buffer after = before;
    constexpr int cx = 320;
    constexpr int cy = 360;
    zoomBlend(after.data(), cx, cy, 3);
    // Below the centre the source lies above: row 400 reads row 399 - (39 >> 3) = 395, new.
    EXPECT_EQ(after[400 * kW + 100],
              average(after[395 * kW + (100 - ((100 - cx) >> 3))], before[400 * kW + 100]));
    // On row 360 the source is the same row: to the right of the centre it is already new,
    // to the left it is not yet.
    EXPECT_EQ(after[360 * kW + 500],
              average(after[360 * kW + (500 - ((500 - cx) >> 3))], before[360 * kW + 500]));
    EXPECT_EQ(after[360 * kW + 100],
              average(before[360 * kW + (100 - ((100 - cx) >> 3))], before[360 * kW + 100]));
}

// ---- blurFade ----

// Written from the definition, one byte at a time.
void referenceBlurFade(Buffer& b, int width, int height) {
    auto byteOf = [](std::uint32_t p, int k) { return static_cast<int>((p >> (8 * k)) & 0xFF); };
    const std::size_t w = width;
    const std::size_t end = w * (height - 1);
    for (std::size_t i = w; i < end; i += 2) {
        const std::size_t count = std::min<std::size_t>(2, end - i);
        std::uint32_t result[2] = {};
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t p = i + j;
            for (int k = 0; k < 4; ++k) {
                int v =
                    (byteOf(b[p - w], k) + byteOf(b[p + w], k) + byteOf(b[p - 1], k) + byteOf(b[p + 1], k)) /
                    4;
                if (k < 3 && v > 0) {
                    v -= 1;
                }
                result[j] |= static_cast<std::uint32_t>(v) << (8 * k);
            }
        }
        for (std::size_t j = 0; j < count; ++j) {
            b[i + j] = result[j];
        }
    }
    std::fill(b.begin(), b.begin() + width, 0u);
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(end), b.end(), 0u);
}

TEST(BlurFade, MatchesTheByteByByteDefinitionOnRandomPictures) {
    // Sizes whose inner rows hold an even and an odd number of pixels.
    for (auto [width, height] :
         {std::pair{kW, kH}, std::pair{8, 6}, std::pair{7, 5}, std::pair{9, 3}, std::pair{1, 4}}) {
        for (std::uint32_t seed = 0; seed < 4; ++seed) {
            Buffer fast = randomBuffer(width, height, seed);
            Buffer slow = fast;
            // A few passes, so later passes see the earlier ones' results.
            for (int pass = 0; pass < 3; ++pass) {
                blurFade(fast.data(), width, height);
                referenceBlurFade(slow, width, height);
            }
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i], slow[i]) << width << " x " << height << " seed " << seed << " pixel " << i;
            }
        }
    }
}

TEST(BlurFade, AUniformAreaLosesTwoWhereUpAndLeftAreAlreadyNew) {
    // Every colour channel g = 0x40 (blue 0, which stays 0), bits 24-31 0x80 (averaged, never
    // decreased). Worked through by hand from the in-place rule on 8 x 6 pixels: in row 1 the
    // first pixel of each pair after the first reads a left neighbour already at g - 1 and
    // drops to g - 2; the second reads its partner's old g and drops to g - 1. From row 2 on,
    // the pixel above is new as well and every pixel drops to g - 2.
    constexpr int kWidth = 8;
    constexpr int kHeight = 6;
    Buffer b(kWidth * kHeight, 0x80404000u);
    blurFade(b.data(), kWidth, kHeight);
    const std::uint32_t g1 = 0x803F3F00u;  // g - 1
    const std::uint32_t g2 = 0x803E3E00u;  // g - 2
    const Buffer want = {
        0,  0,  0,  0,  0,  0,  0,  0,   // row 0: cleared
        g1, g1, g2, g1, g2, g1, g2, g1,  // row 1
        g2, g2, g2, g2, g2, g2, g2, g2,  // row 2
        g2, g2, g2, g2, g2, g2, g2, g2,  // row 3
        g2, g2, g2, g2, g2, g2, g2, g2,  // row 4
        0,  0,  0,  0,  0,  0,  0,  0,   // row 5: cleared
    };
    EXPECT_EQ(b, want);
}

// ---- fitToFrame ----

struct Frame {
    FrameSurface surface;
    Frame(int width, int height) {
        surface.width = width;
        surface.height = height;
        initFrameBuffer(surface);
    }
    std::uint32_t at(int x, int y) const {
        return reinterpret_cast<const std::uint32_t*>(
            surface.pixels)[static_cast<std::size_t>(y) * surface.width + x];
    }
};

TEST(FitToFrame, ScalesByNearestNeighbourToTheFrameSize) {
    Buffer source(kW * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            source[y * kW + x] = static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
        }
    }
    for (auto [width, height] :
         {std::pair{800, 600}, std::pair{640, 480}, std::pair{320, 240}, std::pair{400, 300}}) {
        Frame frame(width, height);
        fitToFrame(frame.surface, source.data());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t want = static_cast<std::uint32_t>(y * kH / height) << 12 |
                                           static_cast<std::uint32_t>(x * kW / width);
                ASSERT_EQ(frame.at(x, y), want) << width << " x " << height << " at " << x << ", " << y;
            }
        }
    }
    Frame large(800, 600);
    fitToFrame(large.surface, source.data());
    EXPECT_EQ(large.at(799, 599), 479u << 12 | 639u);  // the last row and column of the picture
}

// ---- The whole screen on a virtual clock ----

Buffer decodedHiddenPicture() {
    Buffer picture(kW * kH);
    EXPECT_EQ(
        decodeImage(reinterpret_cast<std::uint8_t*>(picture.data()), embeddedHiddenPicture(), kW, kH, 4),
        kDecodeDone);
    return picture;
}

// Watches the presented frames: the tick after each, copies of chosen frames, and a quit
// request at a chosen frame, as a user pressing Escape.
class FrameRecorder final : public FrameObserver {
  public:
    FrameRecorder(platform::TickSource& ticks, platform::HeadlessDisplay& display)
        : ticks_(ticks), display_(display) {}
    void framePresented(const FrameSurface& surface, double) override {
        const long index = static_cast<long>(ticks.size());
        ticks.push_back(ticks_.now());
        if (keep.count(index) != 0) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(surface.pixels);
            kept[index] = Buffer(pixels, pixels + static_cast<std::size_t>(surface.width) * surface.height);
        }
        if (index + 1 == quitAfter) {
            display_.requestQuit();
        }
    }
    std::vector<std::uint32_t> ticks;
    std::set<long> keep;
    std::map<long, Buffer> kept;
    long quitAfter = -1;  // frames presented when the quit request comes

  private:
    platform::TickSource& ticks_;
    platform::HeadlessDisplay& display_;
};

struct HiddenScreenRun {
    platform::HeadlessDisplay display;
    platform::VirtualTickSource ticks{10};  // 100 ms per frame
    FramePresenter presenter{display, ticks};
    Frame frame{kW, kH};
    PartClock clock{presenter, frame.surface};
    FrameRecorder recorder{ticks, display};

    HiddenScreenRun() {
        platform::DisplayConfig config;
        config.width = kW;
        config.height = kH;
        std::string error;
        display.open(config, error);
        presenter.selectConverter();
        presenter.addObserver(&recorder);
    }
    void run() { runHiddenScreen(frame.surface, clock, ticks, embeddedHiddenPicture()); }
};

Buffer effectFrame(const Buffer& picture, std::uint32_t t) {
    Buffer work = picture;
    const int dx = truncToInt(std::sin(t * 0.001) * 160.0);
    const int dy = truncToInt(std::cos(t * 0.001) * 120.0);
    const int s = static_cast<int>((t / 1000 + 3) % 256);
    for (int pass = 0; pass < 4; ++pass) {
        zoomBlend(work.data(), 320 + dx, 240 + dy, s);
        blurFade(work.data(), kW, kH);
    }
    return work;
}

TEST(HiddenScreen, PausesSwirlsHoldsAndDissolvesOnItsTimeline) {
    // At 10 frames per second: a 1000 ms pause, swirl frames at t = 0, 100, ..., 5000 (51),
    // still frames until 7500 (24), dissolve frames of 100 ms plus a 10 ms sleep until 13000 (50).
    HiddenScreenRun run;
    run.recorder.keep = {0, 50, 51, 74, 75};
    run.run();
    const auto& ticks = run.recorder.ticks;
    ASSERT_EQ(ticks.size(), 125u);
    EXPECT_EQ(ticks[0], 1100u);   // presented at 1000, after the pause
    EXPECT_EQ(ticks[50], 6100u);  // the swirl frame for t = 5000
    EXPECT_EQ(ticks[51], 6200u);
    EXPECT_EQ(ticks[74], 8500u);  // the last still frame, at t = 7400
    EXPECT_EQ(ticks[75], 8600u);  // the first dissolve frame, at t = 7500
    EXPECT_EQ(ticks[76], 8710u);
    EXPECT_EQ(run.ticks.now(), 14000u);

    const Buffer picture = decodedHiddenPicture();
    EXPECT_EQ(run.recorder.kept[0], effectFrame(picture, 0));
    const Buffer lastSwirl = effectFrame(picture, 5000);
    EXPECT_EQ(run.recorder.kept[50], lastSwirl);
    EXPECT_EQ(run.recorder.kept[51], picture);
    EXPECT_EQ(run.recorder.kept[74], picture);
    Buffer dissolve = lastSwirl;
    blurFade(dissolve.data(), kW, kH);
    EXPECT_EQ(run.recorder.kept[75], dissolve) << "the dissolve goes on from the last swirl frame";
}

TEST(HiddenScreen, AQuitRequestEndsTheShowInEveryPhase) {
    for (long quitAfter : {1L, 30L, 60L, 100L}) {  // swirl, swirl, still, dissolve
        HiddenScreenRun run;
        run.recorder.quitAfter = quitAfter;
        try {
            run.run();
            ADD_FAILURE() << "the screen ran to its end despite a quit after frame " << quitAfter;
        } catch (const ShowExit& exit) {
            EXPECT_EQ(exit.exitCode, 0);
        }
        EXPECT_EQ(run.display.framesPresented(), quitAfter);
    }
}

}  // namespace
}  // namespace veldrin
