// showDueCredit: drawing a credit screen frame by frame, with scrolling, tinted images and dissolves.
#include <algorithm>

#include "scene/credits.h"

namespace veldrin {
namespace {

// The scroll position as the speed gives it, and the dissolve levels, are 8.8.
constexpr std::int32_t kScrollShift = 8;
constexpr std::int32_t kOne = 1 << kScrollShift;
constexpr std::int32_t kSpeedScale = 1024;  // dissolve level change per ms is speed / 1024

std::int64_t floorDivide(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        quotient -= 1;
    }
    return quotient;
}

// Draws the frame rows of one credit screen at picture column x. Picture positions carry the steps'
// fraction bits (stepShift).
class CreditFrame {
  public:
    CreditFrame(const CreditState& credits, FrameSurface& surface, std::int64_t x)
        : credits_(credits), surface_(surface), x_(x), shift_(credits.stepShift) {}

    bool rowsLeft() const { return frameRow_ < surface_.height; }
    std::int64_t pictureRow() const { return r_; }

    void backgroundRow() {
        std::uint32_t* out = surface_.row(frameRow_);
        const std::uint8_t* picture = pictureRowBytes();
        std::int64_t column = x_;
        for (std::int32_t i = 0; i < surface_.width; ++i) {
            out[i] = credits_.plainPalette[picture[column >> shift_]];
            column += credits_.colStep;
        }
        advance();
    }

    // A row through a text image: background, then the image's columns over the background, then
    // background again. Image bytes are tint levels (above 31 taken as 31).
    void imageRow(const CreditSprite& sprite, const std::uint8_t* image) {
        std::uint32_t* out = surface_.row(frameRow_);
        const std::uint8_t* picture = pictureRowBytes();
        const std::int32_t width = surface_.width;
        const std::int32_t left =
            std::clamp<std::int64_t>(std::int64_t{sprite.x} * one() / credits_.colStep, 0, width);
        const std::int32_t middle =
            std::clamp<std::int64_t>(std::int64_t{sprite.width} * one() / credits_.colStep, 0, width - left);
        const std::uint8_t* imageRow = image + ((r_ >> shift_) - sprite.y) * sprite.width;
        std::int64_t column = x_;
        std::int32_t i = 0;
        for (; i < left; ++i, column += credits_.colStep) {
            out[i] = credits_.plainPalette[picture[column >> shift_]];
        }
        std::int64_t imageColumn = 0;
        for (std::int32_t end = left + middle; i < end; ++i, column += credits_.colStep) {
            const std::int32_t level =
                std::min<std::int32_t>(imageRow[imageColumn >> shift_], kTintLevels - 1);
            out[i] = sprite.tint->level(level)[picture[column >> shift_]];
            imageColumn += credits_.colStep;
        }
        for (; i < width; ++i, column += credits_.colStep) {
            out[i] = credits_.plainPalette[picture[column >> shift_]];
        }
        advance();
    }

  private:
    std::int64_t one() const { return std::int64_t{1} << shift_; }
    const std::uint8_t* pictureRowBytes() const {
        return credits_.picture + (r_ >> shift_) * credits_.pictureWidth;
    }
    void advance() {
        r_ += credits_.rowStep;
        frameRow_ += 1;
    }

    const CreditState& credits_;
    FrameSurface& surface_;
    std::int64_t x_;
    std::int32_t shift_;
    std::int64_t r_ = 0;  // picture row
    std::int32_t frameRow_ = 0;
};

void drawCreditFrame(const CreditState& credits, const CreditScreen& screen, FrameSurface& surface,
                     std::int32_t t, std::uint8_t* scratch) {
    // The window's scroll position, 8.8 as the scroll speed gives it: never past the picture's last 320
    // columns (nor before its first); then with the steps' fraction bits, on a whole frame column.
    std::int64_t x = ((std::int64_t{t} * credits.scrollSpeed) >> 2) + std::int64_t{screen.scrollStart} * kOne;
    x = std::clamp<std::int64_t>(x, 0, std::int64_t{credits.pictureWidth - kCreditWindowColumns} * kOne);
    x <<= credits.stepShift - kScrollShift;
    x -= x % credits.colStep;
    const std::int64_t one = std::int64_t{1} << credits.stepShift;
    CreditFrame frame(credits, surface, x);
    for (const CreditSprite* sprite : {screen.spriteA, screen.spriteB}) {
        if (sprite == nullptr || sprite->start > t) {
            continue;
        }
        while (frame.rowsLeft() && frame.pictureRow() < std::int64_t{sprite->y} * one) {
            frame.backgroundRow();
        }
        const std::int64_t level =
            sprite->base + floorDivide((std::int64_t{sprite->start} - t) * sprite->speed, kSpeedScale);
        const std::uint8_t* image = sprite->pixels;
        if (level > kOne) {
            buildDissolveImage(*sprite, static_cast<std::int32_t>(std::min<std::int64_t>(level, INT32_MAX)),
                               scratch);
            image = scratch;
        }
        while (frame.rowsLeft() && frame.pictureRow() < (std::int64_t{sprite->y} + sprite->height) * one) {
            frame.imageRow(*sprite, image);
        }
    }
    while (frame.rowsLeft()) {
        frame.backgroundRow();
    }
}

}  // namespace

void buildDissolveImage(const CreditSprite& sprite, std::int32_t level, std::uint8_t* out) {
    const std::int64_t blockSize = level;  // 8.8
    const std::int32_t w = sprite.width;
    const std::int32_t h = sprite.height;
    const std::int64_t brighten = ((blockSize - kOne) * kOne) / (kOne - sprite.base) + kOne;
    const std::int64_t firstRow = (std::int64_t{h} * 128) % blockSize - blockSize;
    const std::int64_t firstColumn = (std::int64_t{w} * 128) % blockSize - blockSize;
    // The grid is centred on the image; each block (its pixels inside the image) is filled with its
    // brightened average. A block can hold no pixel at all (the first one, when the centre falls on
    // a block edge): it is passed over.
    for (std::int64_t y = firstRow;; y += blockSize) {
        const std::int64_t rowStart = std::max<std::int64_t>(0, y >> 8);
        const std::int64_t rowEnd = std::min<std::int64_t>((y + blockSize) >> 8, h);
        for (std::int64_t x = firstColumn;; x += blockSize) {
            const std::int64_t columnStart = std::max<std::int64_t>(0, x >> 8);
            const std::int64_t columnEnd = std::min<std::int64_t>((x + blockSize) >> 8, w);
            const std::int64_t count = (rowEnd - rowStart) * (columnEnd - columnStart);
            if (rowEnd > rowStart && columnEnd > columnStart) {
                std::int64_t sum = 0;
                for (std::int64_t row = rowStart; row < rowEnd; ++row) {
                    for (std::int64_t column = columnStart; column < columnEnd; ++column) {
                        sum += sprite.pixels[row * w + column];
                    }
                }
                const auto value = static_cast<std::uint8_t>(((sum * brighten) / count) >> 8);
                for (std::int64_t row = rowStart; row < rowEnd; ++row) {
                    std::fill(out + row * w + columnStart, out + row * w + columnEnd, value);
                }
            }
            // The last block is the one that reaches the image's edge.
            if (((x + blockSize) >> 8) >= w) {
                break;
            }
        }
        if (((y + blockSize) >> 8) >= h) {
            break;
        }
    }
}

std::int32_t showDueCredit(CreditState& credits, ShowContext& context, std::int32_t sceneTime,
                           std::uint8_t* scratch) {
    if (sceneTime < credits.nextTime) {
        return 0;
    }
    if (credits.screenIndex >= credits.screenCount) {
        return -1;  // only reached if called again after the last screen
    }
    PartClock& clock = context.clock;
    // The screen's own clock starts when the screen was due.
    const std::int32_t startMs = clock.elapsedMs() - (sceneTime - credits.nextTime);
    credits.nextTime += credits.interval;
    const CreditScreen& screen = credits.screens[credits.screenIndex];
    const bool last = credits.screenIndex + 1 >= credits.screenCount;
    credits.screenIndex += 1;
    clearFrame(context.surface);
    for (;;) {
        const std::int32_t t = clock.elapsedMs() - startMs;
        if (t >= credits.duration) {
            break;
        }
        drawCreditFrame(credits, screen, context.surface, t, scratch);
        clock.pollFrame();
    }
    if (last) {
        return -1;
    }
    clearFrame(context.surface);
    return credits.duration;
}

}  // namespace veldrin
