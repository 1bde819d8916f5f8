// Credit screens: steps and clamping, tint tables, timing, image placement and dissolves.
#include "scene/credits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "credit_file_builder.h"
#include "scene_harness.h"

namespace veldrin {
namespace {

using namespace test;

class CreditsTest : public ::testing::Test {
  protected:
    CreditState* load(const CreditFileParts& file, int width = 640, int height = 480,
                      std::uint32_t fps = 50) {
        harness = std::make_unique<SceneHarness>(width, height, fps);
        harness->stream.members["credits.bin"] = file.bytes();
        ShowContext context = harness->context();
        return loadCredits(context);
    }
    std::int32_t show(CreditState& credits, std::int32_t sceneTime) {
        ShowContext context = harness->context();
        return showDueCredit(credits, context, sceneTime, scratch.data());
    }
    std::uint32_t pixel(int x, int y) { return harness->surface.row(y)[x]; }
    // Palette entry i of the file's palette as a frame pixel.
    static std::uint32_t plain(int i) { return std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | 7; }

    std::unique_ptr<SceneHarness> harness;
    std::vector<std::uint8_t> scratch = std::vector<std::uint8_t>(1 << 20);
};

TEST_F(CreditsTest, StepsSpan320PictureColumnsAcrossTheFrame) {
    // The classic sizes keep their 8.8 steps exactly: the show's pictures at those sizes depend on them.
    const std::array<int, 3> classic[] = {
        {320, 256, 256}, {400, 204, 204}, {512, 160, 160}, {640, 128, 128}, {800, 102, 102}};
    for (const auto& [width, colStep, rowStep] : classic) {
        CreditState* credits = load(CreditFileParts(), width, width * 3 / 4);
        EXPECT_EQ(credits->stepShift, 8) << width;
        EXPECT_EQ(credits->colStep, colStep) << width;
        EXPECT_EQ(credits->rowStep, rowStep) << width;
        EXPECT_EQ(credits->nextTime, 10000);
    }
    // Larger frames show the window's 320 columns and the picture's 240 rows short of less than a
    // tenth of a column or row (8.8 steps would lose up to 5 columns and 4 rows at 1920 wide).
    for (const int width : {1024, 1152, 1400, 1920, 2048, 2880}) {
        const int height = width * 3 / 4;
        CreditState* credits = load(CreditFileParts(), width, height);
        const double one = std::ldexp(1.0, credits->stepShift);
        const double columns = width * credits->colStep / one;
        const double rows = height * credits->rowStep / one;
        EXPECT_TRUE(columns > 319.9 && columns <= 320.0) << width << ": " << columns;
        EXPECT_TRUE(rows > 239.9 && rows <= 240.0) << width << ": " << rows;
    }
}

// The frame's last column shows the window's column 319, whatever the scroll; the classic sizes keep
// the columns their 8.8 steps reach (pinned).
TEST_F(CreditsTest, TheLastFrameColumnShowsTheWindowsLastColumn) {
    struct Case {
        int width;
        int scrollStart;
        int lastColumn;  // picture column at the frame's last column
    };
    const Case cases[] = {{320, 0, 319},   {320, 300, 619},  {400, 0, 317},   {400, 300, 617},
                          {512, 300, 619}, {640, 0, 319},    {800, 0, 318},   {800, 300, 617},
                          {1024, 0, 319},  {1400, 300, 619}, {1920, 0, 319},  {1920, 300, 619},
                          {2880, 0, 319},  {2880, 300, 619}, {2880, 640, 959}};
    for (const Case& c : cases) {
        CreditFileParts file;
        file.screens = {{c.scrollStart, -1, -1}};
        file.duration = 1;
        CreditState* credits = load(file, c.width, c.width * 3 / 4);
        EXPECT_EQ(show(*credits, 10000), -1);
        EXPECT_EQ(pixel(c.width - 1, 0), plain(c.lastColumn % 256)) << c.width << " " << c.scrollStart;
    }
}

// A 100 x 40 text image in the middle of the window (columns 110..209, rows 100..139 of a 240-row
// picture): the frame columns and rows that show it.
TEST_F(CreditsTest, TextInTheWindowsMiddleIsDrawnInTheFramesMiddle) {
    struct Extent {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    const auto drawText = [&](int width) {
        CreditFileParts file;
        CreditSpriteEntry text;
        text.x = 110;
        text.y = 100;
        text.width = 100;
        text.height = 40;
        text.levels.assign(100 * 40, 31);
        file.images = {text};
        file.screens = {{0, 0, -1}};
        file.duration = 1;
        const int height = width * 3 / 4;
        CreditState* credits = load(file, width, height);
        EXPECT_EQ(show(*credits, 10000), -1);
        // A tinted pixel is nearly white; the plain palette's blue is 7.
        const auto tinted = [&](int x, int y) { return (pixel(x, y) & 0xFF) != 7; };
        Extent e{width, -1, height, -1};
        for (int x = 0; x < width; ++x) {
            if (tinted(x, height / 2)) {
                e.firstColumn = std::min(e.firstColumn, x);
                e.lastColumn = x;
            }
        }
        for (int y = 0; y < height; ++y) {
            if (tinted(width / 2, y)) {
                e.firstRow = std::min(e.firstRow, y);
                e.lastRow = y;
            }
        }
        return e;
    };
    // The classic sizes keep where their 8.8 steps put it (pinned): at 800 a pixel right and down.
    const std::pair<int, Extent> classic[] = {
        {320, {110, 209, 100, 139}}, {640, {220, 419, 200, 279}}, {800, {276, 525, 251, 351}}};
    for (const auto& [width, expected] : classic) {
        const Extent e = drawText(width);
        EXPECT_EQ(e.firstColumn, expected.firstColumn) << width;
        EXPECT_EQ(e.lastColumn, expected.lastColumn) << width;
        EXPECT_EQ(e.firstRow, expected.firstRow) << width;
        EXPECT_EQ(e.lastRow, expected.lastRow) << width;
    }
    // Larger frames centre it within a pixel, at its size.
    for (const int width : {1024, 1400, 1920, 2880}) {
        const int height = width * 3 / 4;
        const Extent e = drawText(width);
        EXPECT_NEAR((e.firstColumn + e.lastColumn + 1) / 2.0, width / 2.0, 1.0) << width;
        EXPECT_NEAR(e.lastColumn + 1 - e.firstColumn, 100.0 * width / 320, 1.0) << width;
        EXPECT_NEAR((e.firstRow + e.lastRow + 1) / 2.0, height / 2.0, 1.0) << width;
        EXPECT_NEAR(e.lastRow + 1 - e.firstRow, 40.0 * height / 240, 1.0) << width;
    }
}

TEST_F(CreditsTest, TintTablesMoveEachChannelTowardsTheTint) {
    CreditFileParts file;
    file.tints = {{255, 0, 100, 256}, {0, 0, 0, 128}};
    CreditState* credits = load(file);
    for (int l = 0; l < 32; ++l) {
        for (int i = 0; i < 256; i += 15) {
            const auto channel = [&](int p, int t, int strength) {
                const int f = l * strength;
                const int numerator = (t - p) * f;
                return p + (numerator >= 0 ? numerator / 8192 : -((-numerator + 8191) / 8192));
            };
            const std::uint32_t expected0 = std::uint32_t(channel(i, 255, 256)) << 16 |
                                            std::uint32_t(channel(255 - i, 0, 256)) << 8 |
                                            std::uint32_t(channel(7, 100, 256));
            EXPECT_EQ(credits->tints[0].level(l)[i], expected0) << l << " " << i;
            EXPECT_EQ(credits->tints[1].level(l)[i] >> 16, std::uint32_t(channel(i, 0, 128)));
        }
    }
    // Level 31 at strength 256: 31 * 256 / 8192 of the way, about 97%.
    EXPECT_EQ(credits->tints[0].level(31)[0] >> 16, 247u);
    EXPECT_EQ(credits->tints[0].level(0)[9], plain(9));
}

TEST_F(CreditsTest, ScreensComeAtFixedSceneTimesAndLastForTheirDuration) {
    CreditFileParts file;
    file.screens = {{0, -1, -1}, {100, -1, -1}, {200, -1, -1}};
    CreditState* credits = load(file, 640, 480, 10);  // 100 ms per frame
    EXPECT_EQ(show(*credits, 9999), 0);
    EXPECT_EQ(harness->display.framesPresented(), 0);
    // Due at 10,000 but seen 50 ms late: the screen's own clock already reads 50 ms.
    harness->clock.pollFrame();
    const long before = harness->display.framesPresented();
    EXPECT_EQ(show(*credits, 10050), 3000);
    EXPECT_EQ(harness->display.framesPresented() - before, 30);  // t = 50, 150, ... 2950
    EXPECT_EQ(credits->nextTime, 30000);
    EXPECT_EQ(pixel(0, 0), 0u);  // cleared after the screen
    EXPECT_EQ(show(*credits, 29999), 0);
    EXPECT_EQ(show(*credits, 30000), 3000);
    EXPECT_EQ(credits->nextTime, 50000);
    EXPECT_EQ(show(*credits, 50000), -1);
    // The last screen stays in the frame: scrolled to column 200 at frame column 0.
    EXPECT_EQ(pixel(0, 0), plain(200));
}

TEST_F(CreditsTest, ScrollingAdvancesAndStopsAtThePicturesLastWindow) {
    CreditFileParts file;
    file.scrollSpeed = 256;  // (t * 256) >> 2: 64 picture columns per second
    file.screens = {{600, -1, -1}};
    file.duration = 1001;
    CreditState* credits = load(file, 640, 480, 1);  // one frame per second: t = 0, then 1000
    EXPECT_EQ(show(*credits, 10000), -1);
    // At t = 1000 the window would start at column 600 + 250 = 850, beyond 960 - 320 = 640.
    EXPECT_EQ(pixel(0, 0), plain(640 % 256));
    EXPECT_EQ(pixel(2, 0), plain(641 % 256));  // two frame columns per picture column at 640
    EXPECT_EQ(pixel(639, 479), plain((640 + 319) % 256));
}

TEST_F(CreditsTest, ImagesAppearFromTheirStartTintedOverThePicture) {
    CreditFileParts file;
    CreditSpriteEntry early;
    early.x = 10;
    early.y = 100;
    early.levels = {31, 0, 31, 0, 16, 16, 16, 16};
    CreditSpriteEntry late = early;
    late.y = 200;
    late.start = 5000;
    file.images = {early, late};
    file.screens = {{0, 0, 1}};
    file.duration = 1;  // one frame, t = 0
    CreditState* credits = load(file, 640, 480);
    EXPECT_EQ(show(*credits, 10000), -1);
    const CreditTint& tint = credits->tints[0];
    // Picture row 100 is frame row 200 (two frame rows per picture row); column 10 is frame 20.
    EXPECT_EQ(pixel(19, 200), plain(9));
    EXPECT_EQ(pixel(20, 200), tint.level(31)[10]);
    EXPECT_EQ(pixel(21, 200), tint.level(31)[10]);
    EXPECT_EQ(pixel(22, 200), tint.level(0)[11]);
    EXPECT_EQ(pixel(20, 202), tint.level(16)[10]);
    EXPECT_EQ(pixel(28, 200), plain(14));  // past the image's 4 columns
    EXPECT_EQ(pixel(20, 199), plain(10));
    EXPECT_EQ(pixel(20, 204), plain(10));
    // The late image is not drawn: its rows are plain picture.
    EXPECT_EQ(pixel(20, 400), plain(10));
}

TEST_F(CreditsTest, DissolveAveragesGrowingBlocksAndPassesOverEmptyOnes) {
    CreditSpriteEntry file;
    file.width = 4;
    file.height = 4;
    file.levels = {1, 3, 5, 7, 9, 11, 13, 15, 0, 0, 2, 2, 30, 30, 31, 31};
    CreditSprite sprite{4, 4, file.levels.data(), 0, 0, 0, 0, 0, nullptr};
    std::vector<std::uint8_t> out(16, 0xEE);
    // Blocks of 2 pixels; F = (256 * 256) / 256 + 256 = 512: each block's average doubled.
    buildDissolveImage(sprite, 512, out.data());
    const std::vector<std::uint8_t> expected = {12, 12, 20, 20, 12, 12, 20, 20,
                                                30, 30, 33, 33, 30, 30, 33, 33};
    EXPECT_EQ(out, expected);

    // 200 columns at 2-pixel blocks: the grid's first column of blocks holds no pixel.
    std::vector<std::uint8_t> wide(200 * 3, 10);
    CreditSprite wideSprite{200, 3, wide.data(), 0, 0, 0, 128, 0, nullptr};
    std::vector<std::uint8_t> wideOut(200 * 3, 0xEE);
    buildDissolveImage(wideSprite, 512, wideOut.data());
    for (std::uint8_t v : wideOut) {
        // F = (256 * 256) / 128 + 256 = 768: 10 * 768 / 256 = 30.
        ASSERT_EQ(v, 30);
    }
}

TEST_F(CreditsTest, CorruptReferencesAndSizesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(CreditFileParts&)> edit;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"narrow picture", [](CreditFileParts& s) { s.pictureWidth = 319; }, "picture of 319 x 240"},
        {"sprite index",
         [](CreditFileParts& s) {
             s.screens = {{0, 0, -1}};
         },
         "screen image 0 outside 0..-1"},
        {"tint index",
         [](CreditFileParts& s) {
             s.images = {CreditSpriteEntry{}};
             s.images[0].tint = 1;
         },
         "image 0 tint 1 outside 0..0"},
        {"huge sprite",
         [](CreditFileParts& s) {
             s.images = {CreditSpriteEntry{}};
             s.images[0].width = 5000;
             s.images[0].height = 5000;
         },
         "image 0 of 5000 x 5000 larger than 524288 bytes"},
        {"no screens", [](CreditFileParts& s) { s.screens.clear(); },
         "no screens: the first scene run would never end"},
        {"base 256",
         [](CreditFileParts& s) {
             s.images = {CreditSpriteEntry{}};
             s.images[0].base = 256;
         },
         "image 0 dissolve base 256"},
    };
    for (const Case& c : cases) {
        CreditFileParts file;
        c.edit(file);
        const std::string message = fatalMessageOf([&] { load(file); });
        EXPECT_EQ(message, "Corrupt data in credits.bin: " + c.expected) << c.name;
    }
}

}  // namespace
}  // namespace veldrin
