// The hidden screen and its three effect steps.
#include "pictures/hidden_screen.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "pictures/image_decoder.h"
#include "shell/fatal.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

constexpr std::size_t kHiddenPixels = static_cast<std::size_t>(kHiddenWidth) * kHiddenHeight;
constexpr int kCentreX = kHiddenWidth / 2;
constexpr int kCentreY = kHiddenHeight / 2;
constexpr double kSwirlRadiusX = 160.0;  // how far the zoom centre wanders from the middle
constexpr double kSwirlRadiusY = 120.0;
// Radians per millisecond of the wandering centre. The first frame (t = 0) puts the centre at
// (320, 360) whatever the precision, so the plain double constant is kept.
constexpr double kSwirlRate = 0.001;
constexpr std::uint32_t kZoomShiftStart = 3;  // the zoom shift in the first second; +1 per second
constexpr std::uint32_t kZoomShiftWrap = 256;

constexpr std::uint32_t kHalfChannelsMask = 0x7F7F7F;  // each channel halved, bits 24-31 cleared

// floor(value / 2^shift): an arithmetic shift, which rounds toward minus infinity. Shifts of 31
// and more leave only the sign (the zoom shift grows by one per second of the effect phase, so
// only a frame that took minutes would get there).
inline int shiftRightArithmetic(int value, int shift) {
    if (shift >= 31) {
        return value < 0 ? -1 : 0;
    }
    return value >> shift;
}

// Two neighbouring pixels as one 64-bit value: the first in the low half.
inline std::uint64_t loadPair(const std::uint32_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storePair(std::uint32_t* p, std::uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// The blur of one pair of pixels from its four neighbour pairs, all bytes at once. Each byte
// is widened into a 16-bit lane (even bytes in one word, odd bytes in another), so the sum of
// four bytes (at most 1020) cannot carry into the next lane.
constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
// Lanes that lose 1: all even bytes (blue, red of both pixels); of the odd bytes only green
// (lanes 0 and 2), never bits 24-31.
constexpr std::uint64_t kEvenLaneOnes = 0x0001000100010001ull;
constexpr std::uint64_t kOddLaneGreenOnes = 0x0000000100000001ull;

inline std::uint64_t blurPair(std::uint64_t up, std::uint64_t down, std::uint64_t left, std::uint64_t right) {
    const std::uint64_t evenSum =
        (up & kEvenBytes) + (down & kEvenBytes) + (left & kEvenBytes) + (right & kEvenBytes);
    const std::uint64_t oddSum = ((up >> 8) & kEvenBytes) + ((down >> 8) & kEvenBytes) +
                                 ((left >> 8) & kEvenBytes) + ((right >> 8) & kEvenBytes);
    std::uint64_t even = (evenSum >> 2) & kEvenBytes;
    std::uint64_t odd = (oddSum >> 2) & kEvenBytes;
    // Subtract 1 from each colour lane that is not 0: lane + 0xFF reaches bit 8 exactly when
    // the lane is at least 1.
    even -= ((even + kEvenBytes) >> 8) & kEvenLaneOnes;
    odd -= ((odd + kEvenBytes) >> 8) & kOddLaneGreenOnes;
    return even | (odd << 8);
}

// The same for a single pixel (only when the rows to blur hold an odd number of pixels).
inline std::uint32_t blurSingle(std::uint32_t up, std::uint32_t down, std::uint32_t left,
                                std::uint32_t right) {
    return static_cast<std::uint32_t>(blurPair(up, down, left, right));
}

}  // namespace

void zoomBlend(std::uint32_t* work, int cx, int cy, int s) {
    for (int y = 1; y < kHiddenHeight; ++y) {
        const int sourceRow = (y - 1) - shiftRightArithmetic((y - 1) - cy, s);
        std::uint32_t* row = work + static_cast<std::size_t>(y) * kHiddenWidth;
        const std::uint32_t* sourceRowStart = work + static_cast<std::size_t>(sourceRow) * kHiddenWidth;
        for (int x = 0; x < kHiddenWidth; ++x) {
            // The source may already hold this pass's value (when it lies above or to the
            // left): the pass feeds on itself, which is what makes the swirl.
            const std::uint32_t source = sourceRowStart[x - shiftRightArithmetic(x - cx, s)];
            row[x] = ((source >> 1) & kHalfChannelsMask) + ((row[x] >> 1) & kHalfChannelsMask);
        }
    }
}

// Pixels from row 1, column 0 to row height - 2, column width - 1, seen as one long row, are
// blurred two at a time in raster order: each byte becomes the average of the bytes above,
// below, left and right (rounded down), and the colour bytes then lose 1, stopping at 0.
// Both pixels of a pair read their neighbours before either is written, so the second sees
// the first's old value; everything above and to the left already holds this pass's value.
// On a uniform area of g this gives g - 2: the pixel above and the one to the left have
// already dropped to g - 1 when a pixel is read. Rows 0 and height - 1 are cleared last.
void blurFade(std::uint32_t* buffer, int width, int height) {
    if (height < 3) {
        std::memset(buffer, 0, static_cast<std::size_t>(width) * height * sizeof(std::uint32_t));
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t first = w;
    const std::size_t end = w * static_cast<std::size_t>(height - 1);
    std::size_t i = first;
    for (; i + 1 < end; i += 2) {
        const std::uint64_t up = loadPair(buffer + i - w);
        const std::uint64_t down = loadPair(buffer + i + w);
        const std::uint64_t left = loadPair(buffer + i - 1);
        const std::uint64_t right = loadPair(buffer + i + 1);
        storePair(buffer + i, blurPair(up, down, left, right));
    }
    if (i < end) {
        buffer[i] = blurSingle(buffer[i - w], buffer[i + w], buffer[i - 1], buffer[i + 1]);
    }
    std::memset(buffer, 0, w * sizeof(std::uint32_t));
    std::memset(buffer + end, 0, w * sizeof(std::uint32_t));
}

void fitToFrame(FrameSurface& surface, const std::uint32_t* source) {
    if (surface.width == kHiddenWidth && surface.height == kHiddenHeight) {
        std::memcpy(surface.pixels, source, kHiddenPixels * sizeof(std::uint32_t));
        return;
    }
    std::vector<int> sourceColumn(static_cast<std::size_t>(surface.width));
    for (int k = 0; k < surface.width; ++k) {
        sourceColumn[k] = k * kHiddenWidth / surface.width;
    }
    for (int j = 0; j < surface.height; ++j) {
        const std::uint32_t* sourceRow =
            source + static_cast<std::size_t>(j * kHiddenHeight / surface.height) * kHiddenWidth;
        std::uint32_t* frameRow =
            reinterpret_cast<std::uint32_t*>(surface.pixels) + static_cast<std::size_t>(j) * surface.width;
        for (int k = 0; k < surface.width; ++k) {
            frameRow[k] = sourceRow[sourceColumn[k]];
        }
    }
}

void runHiddenScreen(FrameSurface& surface, PartClock& clock, platform::TickSource& ticks,
                     std::span<const std::uint8_t> hiddenPicture) {
    std::vector<std::uint32_t> picture(kHiddenPixels);
    std::vector<std::uint32_t> work(kHiddenPixels);
    if (decodeImage(reinterpret_cast<std::uint8_t*>(picture.data()), hiddenPicture, kHiddenWidth,
                    kHiddenHeight, 4) != kDecodeDone) {
        fatal("The hidden screen's picture cannot be decoded");
    }

    // A second of stillness first; no events are handled meanwhile.
    ticks.sleep(kHiddenPauseMs);
    const std::uint32_t t0 = ticks.now();

    // The swirl: every frame starts again from the picture and zooms toward a centre that
    // circles the middle; the zoom weakens by one shift step per second.
    for (;;) {
        const std::uint32_t t = ticks.now() - t0;
        const double angle = t * kSwirlRate;
        const int dx = truncToInt(std::sin(angle) * kSwirlRadiusX);
        const int dy = truncToInt(std::cos(angle) * kSwirlRadiusY);
        work = picture;
        const int s = static_cast<int>((t / 1000 + kZoomShiftStart) % kZoomShiftWrap);
        for (int pass = 0; pass < kHiddenZoomPasses; ++pass) {
            zoomBlend(work.data(), kCentreX + dx, kCentreY + dy, s);
            blurFade(work.data(), kHiddenWidth, kHiddenHeight);
        }
        fitToFrame(surface, work.data());
        clock.presentOrQuit();
        if (t >= kHiddenEffectEndMs) {
            break;
        }
    }

    while (ticks.now() - t0 < kHiddenStillEndMs) {
        fitToFrame(surface, picture.data());
        clock.presentOrQuit();
    }

    // The dissolve goes on from the last swirl frame, one blur pass per frame.
    while (ticks.now() - t0 < kHiddenDissolveEndMs) {
        blurFade(work.data(), kHiddenWidth, kHiddenHeight);
        fitToFrame(surface, work.data());
        clock.presentOrQuit();
        ticks.sleep(kHiddenDissolveSleepMs);
    }
}

}  // namespace veldrin
