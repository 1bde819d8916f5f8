// Rectangles of the setup dialog, and its dialog units in pixels.
#pragma once

namespace veldrin::setup {

// The dialog's template is laid out in dialog units; with the dialog font's base units (6 by
// 13 pixels) one unit is 6/4 pixel across and 13/8 pixel down, rounded to the nearest pixel.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

constexpr int dialogUnitsToPixelsX(int units) {
    return (units * 6 + 2) / 4;
}
constexpr int dialogUnitsToPixelsY(int units) {
    return (units * 13 + 4) / 8;
}
constexpr DialogRect dialogUnitRect(int x, int y, int width, int height) {
    return {dialogUnitsToPixelsX(x), dialogUnitsToPixelsY(y), dialogUnitsToPixelsX(width),
            dialogUnitsToPixelsY(height)};
}

constexpr DialogRect inset(const DialogRect& r, int by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

}  // namespace veldrin::setup
