// The setup dialog's look: its palette and the strokes its controls are drawn with.
#pragma once

#include "setup/bitmap_font.h"
#include "setup/dialog_rect.h"

namespace veldrin::setup {

// The palette: slate for the face, copper and amber for what is active.
inline constexpr Rgb kFaceTop{0x1F, 0x27, 0x2E};
inline constexpr Rgb kFaceBottom{0x12, 0x17, 0x1C};
inline constexpr Rgb kCopper{0xB8, 0x6E, 0x3C};
inline constexpr Rgb kCopperDark{0x5E, 0x36, 0x1E};
inline constexpr Rgb kAmber{0xF0, 0xB0, 0x58};
inline constexpr Rgb kText{0xD4, 0xDA, 0xDE};
inline constexpr Rgb kTextDim{0x8C, 0x98, 0xA0};
inline constexpr Rgb kWell{0x0C, 0x10, 0x14};
inline constexpr Rgb kShadow{0x06, 0x08, 0x0A};
inline constexpr Rgb kLight{0x5A, 0x66, 0x6E};
inline constexpr Rgb kButtonTop{0x38, 0x43, 0x4B};
inline constexpr Rgb kButtonBottom{0x24, 0x2C, 0x33};
inline constexpr Rgb kHighlight{0x8E, 0x4E, 0x26};

// a + (b - a) * numerator / denominator in each channel.
Rgb blend(Rgb a, Rgb b, int numerator, int denominator);

// Fills the rectangle row by row from the top colour towards the bottom one.
void fillGradient(RgbCanvas& canvas, const DialogRect& r, Rgb top, Rgb bottom);

// A one-pixel frame: top and left edges in one colour, bottom and right in the other, so that
// light above shadow looks raised and shadow above light looks sunken.
void frameRect(RgbCanvas& canvas, const DialogRect& r, Rgb topLeft, Rgb bottomRight);

// The classic dotted focus rectangle, in amber.
void focusRect(RgbCanvas& canvas, const DialogRect& r);

// A raised face with a button's gradient and bevel, as buttons and scroll arrows have.
void drawRaisedFace(RgbCanvas& canvas, const DialogRect& r);

// A small solid triangle of the given rows, its point up or down, centred on (centreX, top..).
void drawArrow(RgbCanvas& canvas, int centreX, int top, int rows, bool pointsDown, Rgb colour);

// Top row of text whose capitals are centred in a box of the given top and height.
constexpr int textTopCentred(int top, int height) {
    return top + (height - kFontRowsAboveBaseline) / 2;
}

}  // namespace veldrin::setup
