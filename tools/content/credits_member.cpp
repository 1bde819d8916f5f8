// "credits.bin": the panorama behind the credits, the lines of text, and the timing of the screens.
//
// Five screens interrupt the first scene run at 6, 18, 30, 42 and 54 seconds of scene time, each
// 4.5 seconds long; the last one ends the run. Each screen scrolls along the panorama, shows a
// heading (amber) and a line below it (pale teal), and dissolves both into growing blocks before
// it ends. The last screen starts beyond the panorama's end and stays at its last window.
#include "tools/content/credits_member.h"

#include <cmath>
#include <string>

#include "tools/content/credits_font.h"
#include "tools/content/procedural.h"
#include "tools/formats/credits_writer.h"

namespace veldrin::tools {
namespace {

constexpr std::uint32_t kSeed = 0xC4ED175u;
constexpr int kRampSize = 64;

// Palette: four ramps of 64, dark to light.
enum class PictureRamp : int { kNight = 0, kStone = 1, kCopper = 2, kStar = 3 };

struct RampColours {
    std::uint32_t dark, middle, light;
};
constexpr RampColours kRamps[] = {
    {0x020308, 0x10223E, 0x4A6E96},  // night-blue dome
    {0x040607, 0x2C3A40, 0x8A9CA2},  // stone
    {0x0C0502, 0x8A4A1E, 0xFFC880},  // copper and lamplight
    {0x101418, 0x9AB8C8, 0xFFFFF4},  // stars
};

std::vector<std::uint8_t> planarPalette() {
    std::vector<std::uint8_t> palette(768);
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < kRampSize; ++i) {
            const double t = i / double(kRampSize - 1);
            const Colour dark = hexColour(kRamps[r].dark);
            const Colour middle = hexColour(kRamps[r].middle);
            const Colour light = hexColour(kRamps[r].light);
            const Colour c = t < 0.5 ? mix(dark, middle, t * 2) : mix(middle, light, (t - 0.5) * 2);
            const int index = r * kRampSize + i;
            palette[index] = static_cast<std::uint8_t>(std::lround(clamp01(c.r) * 255));
            palette[256 + index] = static_cast<std::uint8_t>(std::lround(clamp01(c.g) * 255));
            palette[512 + index] = static_cast<std::uint8_t>(std::lround(clamp01(c.b) * 255));
        }
    }
    return palette;
}

// The skyline of instruments and arches along the panorama: height of the dark foreground.
double skylineAt(double x) {
    double height = 40 + 18 * fractalNoise(x / 70.0, 0.5, 3, kSeed + 1);
    // Arches every 160 columns, pillars between them.
    const double inArch = std::fmod(x, 160.0);
    if (inArch < 14) {
        height = 240;
    } else {
        const double across = (inArch - 87) / 73.0;
        height = std::max(height, 240 - 150 * std::sqrt(std::max(0.0, 1 - across * across)) - 12);
    }
    // Telescopes and an orrery standing in some arches.
    const double scope = std::fmod(x + 40, 320.0);
    if (scope > 60 && scope < 70) {
        height = std::max(height, 95 + (scope - 60) * 2.0);
    }
    return height;
}

std::uint8_t pictureAt(int x, int y) {
    const double threshold = bayer4(x, y);
    auto shade = [&](PictureRamp ramp, double value) {
        return static_cast<std::uint8_t>(static_cast<int>(ramp) * kRampSize +
                                         quantise(value, kRampSize, threshold));
    };
    const double skyline = skylineAt(x);
    const double fromBottom = 240 - y;
    if (fromBottom < skyline) {
        // Foreground stone, with a warm lamp hanging in every arch.
        const double lampX = std::fmod(x + 80, 160.0) - 80;
        const double lampY = fromBottom - 70;
        const double lamp = std::exp(-(lampX * lampX + lampY * lampY) / (2 * 16.0 * 16.0));
        const double rock = fractalNoise(x / 18.0, y / 18.0, 4, kSeed + 2);
        if (lamp > 0.06 + rock * 0.06) {
            return shade(PictureRamp::kCopper, 0.06 + lamp * 0.94);
        }
        const double rim = skyline - fromBottom < 2.5 ? 0.18 : 0.0;
        return shade(PictureRamp::kStone, 0.1 + rock * 0.22 + lamp * 0.5 + rim);
    }
    // The painted dome: copper ribs converging on the zenith above the picture, stars and a haze
    // of nebula.
    const double angle = std::atan2(x - 640.0, y + 320.0);
    const double ribPhase = std::fabs(std::remainder(angle, 0.11));
    if (ribPhase * (y + 320.0) < 0.9) {
        return shade(PictureRamp::kCopper, 0.3 + 0.2 * (1 - y / 240.0));
    }
    const std::uint32_t h = hash2(x, y, kSeed + 3);
    if (h % 131 == 0) {
        return shade(PictureRamp::kStar, 0.55 + (h >> 26) / 128.0);
    }
    if (h % 1723 == 0) {
        return shade(PictureRamp::kStar, 1.0);
    }
    const double nebula = fractalNoise(x / 120.0, y / 60.0, 5, kSeed + 4);
    const double height = y / 240.0;
    return shade(PictureRamp::kNight, 0.12 + height * 0.25 + std::max(0.0, nebula - 0.45) * 0.9);
}

struct Line {
    std::string text;
    float pixelSize;
};

struct Screen {
    std::int32_t scrollStart;
    Line heading, line;
};

const Screen kScreens[] = {
    {0, {"VELDRIN", 6.5f}, {"BENEATH THE DOME", 2.6f}},
    {230, {"CODE", 5.0f}, {"ENGINE, TOOLS, TRACKS", 2.2f}},
    {460, {"MUSIC", 5.0f}, {"THREE SONGS IN XM", 2.4f}},
    {700, {"PICTURES", 4.5f}, {"PAINTED BY PROCEDURE", 2.2f}},
    {1100, {"THANK YOU", 4.5f}, {"THE DESCENT GOES ON", 2.2f}},
};

constexpr std::int32_t kFirstTime = 6000;
constexpr std::int32_t kScrollSpeed = 24;  // 24 / 1024 picture columns per millisecond
constexpr std::int32_t kDuration = 4500;
constexpr std::int32_t kInterval = 12000;
constexpr std::int32_t kHeadingStart = 250;
constexpr std::int32_t kLineStart = 800;
// Dissolve: the block size (8.8) reaches one pixel at 3.1 s into the screen and 11 pixels at its end.
constexpr std::int32_t kDissolveSpeed = -1900;
constexpr std::int32_t kDissolveFrom = 3100;

}  // namespace

CreditsPicture paintCreditsPicture() {
    CreditsPicture picture;
    picture.palette = planarPalette();
    picture.pixels.resize(static_cast<std::size_t>(kCreditsPictureWidth) * kCreditsPictureHeight);
    for (int y = 0; y < kCreditsPictureHeight; ++y) {
        for (int x = 0; x < kCreditsPictureWidth; ++x) {
            picture.pixels[static_cast<std::size_t>(y) * kCreditsPictureWidth + x] = pictureAt(x, y);
        }
    }
    return picture;
}

std::vector<std::uint8_t> makeCreditsMember() {
    const CreditsPicture picture = paintCreditsPicture();
    formats::CreditsFile file;
    file.pictureWidth = kCreditsPictureWidth;
    file.pictureHeight = kCreditsPictureHeight;
    file.palette = picture.palette;
    file.picture = picture.pixels;
    file.firstTime = kFirstTime;
    file.scrollSpeed = kScrollSpeed;
    file.duration = kDuration;
    file.interval = kInterval;
    // Tints: warm lamplight for headings, pale verdigris for the lines below them.
    file.tints = {{255, 206, 128, 256}, {176, 236, 222, 240}};

    for (const Screen& screen : kScreens) {
        for (int part = 0; part < 2; ++part) {
            const Line& line = part == 0 ? screen.heading : screen.line;
            const TextImage image = renderText(line.text, line.pixelSize);
            const std::int32_t start = part == 0 ? kHeadingStart : kLineStart;
            const std::int32_t x = (kCreditWindowColumns - image.width) / 2;
            const std::int32_t y = part == 0 ? 112 - image.height : 128;
            // The level reaches 256 (the dissolve begins) at kDissolveFrom.
            const std::int32_t base = 256 - (start - kDissolveFrom) * kDissolveSpeed / 1024;
            file.images.push_back(
                {image.width, image.height, image.levels, x, y, start, base, kDissolveSpeed, part});
        }
    }
    for (std::size_t s = 0; s < std::size(kScreens); ++s) {
        file.screens.push_back({kScreens[s].scrollStart, static_cast<std::int32_t>(s * 2),
                                static_cast<std::int32_t>(s * 2 + 1)});
    }
    return formats::writeCreditsFile(file);
}

}  // namespace veldrin::tools
