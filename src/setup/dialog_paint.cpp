// The setup dialog's strokes: gradients, bevels, focus rectangles and arrows.
#include "setup/dialog_paint.h"

namespace veldrin::setup {

// Each channel moves from a towards b by numerator/denominator, truncated toward zero, so
// denominator must not be zero. For example, 0x38 towards 0x24 at 1/2 gives 56 + (-20)/2 = 46.
Rgb blend(Rgb a, Rgb b, int numerator, int denominator) {
    auto channel = [&](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(x + (static_cast<int>(y) - x) * numerator / denominator);
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

// Row y takes the fraction y/height, so the last row stops one step short of the bottom colour;
// with a height of 4 the rows are 0, 1/4, 2/4 and 3/4 of the way. A height of zero or less draws
// nothing.
void fillGradient(RgbCanvas& canvas, const DialogRect& r, Rgb top, Rgb bottom) {
    for (int y = 0; y < r.height; ++y) {
        canvas.fillRect(r.x, r.y + y, r.width, 1, blend(top, bottom, y, r.height));
    }
}

void frameRect(RgbCanvas& canvas, const DialogRect& r, Rgb topLeft, Rgb bottomRight) {
    canvas.fillRect(r.x, r.y, r.width, 1, topLeft);
    canvas.fillRect(r.x, r.y, 1, r.height, topLeft);
    // The bottom and right edges are drawn last, so the bottom-left and top-right corner pixels
    // take the bottomRight colour.
    canvas.fillRect(r.x, r.y + r.height - 1, r.width, 1, bottomRight);
    canvas.fillRect(r.x + r.width - 1, r.y, 1, r.height, bottomRight);
}

void focusRect(RgbCanvas& canvas, const DialogRect& r) {
    // Dots fall on every second pixel counted from the rectangle's own corner, so the pattern
    // stays the same wherever the rectangle lies.
    for (int x = r.x; x < r.x + r.width; x += 2) {
        canvas.set(x, r.y, kAmber);
        canvas.set(x, r.y + r.height - 1, kAmber);
    }
    for (int y = r.y; y < r.y + r.height; y += 2) {
        canvas.set(r.x, y, kAmber);
        canvas.set(r.x + r.width - 1, y, kAmber);
    }
}

void drawRaisedFace(RgbCanvas& canvas, const DialogRect& r) {
    fillGradient(canvas, r, kButtonTop, kButtonBottom);
    frameRect(canvas, r, kLight, kShadow);
}

void drawArrow(RgbCanvas& canvas, int centreX, int top, int rows, bool pointsDown, Rgb colour) {
    for (int row = 0; row < rows; ++row) {
        // A down arrow is widest in its first row. With 4 rows the half-widths are 3, 2, 1 and 0,
        // giving rows 7, 5, 3 and 1 pixels wide.
        const int halfWidth = pointsDown ? rows - 1 - row : row;
        canvas.fillRect(centreX - halfWidth, top + row, 2 * halfWidth + 1, 1, colour);
    }
}

}  // namespace veldrin::setup
