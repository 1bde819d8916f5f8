// The show's own small bitmap font (printable ASCII) and the RGB canvas it draws on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veldrin::setup {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A picture of 3-byte pixels (red, green, blue), rows top first, no padding.
class RgbCanvas {
  public:
    RgbCanvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }

    // Pixels outside the canvas are ignored, so shapes may run over its edges.
    void set(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return;
        }
        std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
        p[0] = colour.red;
        p[1] = colour.green;
        p[2] = colour.blue;
    }
    Rgb at(int x, int y) const {
        const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    void fillRect(int x, int y, int w, int h, Rgb colour);

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// Glyph cells are kFontCellHeight rows: capitals and ascenders fill the top
// kFontRowsAboveBaseline rows, lower-case letters the lower 5 of them, descenders the last 2.
// Letters have their own widths; one blank column separates neighbours.
inline constexpr int kFontCellHeight = 9;
inline constexpr int kFontRowsAboveBaseline = 7;
inline constexpr char kFontFirstCharacter = ' ';
inline constexpr char kFontLastCharacter = '~';

// The rows of a glyph, '#' for ink and '.' for none, separated by '/'; null for characters
// the font does not have (they are drawn as '?').
const char* glyphRows(char c);

// Width of a line of text in pixels (no trailing gap).
int textWidth(std::string_view text);

// Draws a line of text whose glyph cells start at row top; returns the x after the last glyph.
int drawText(RgbCanvas& canvas, int x, int top, std::string_view text, Rgb colour);

}  // namespace veldrin::setup
