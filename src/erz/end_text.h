// The end text's canvas: glyphs placed line by line into 320 columns, written once at load.
#pragma once

#include <cstdint>

#include "erz/erz_state.h"

namespace veldrin::erz {

// Places glyphs on the canvas (kCanvasWidth x kCanvasRows, already zeroed). A glyph is copied
// whole, zero bytes included, and only on lines that start above the last glyph height of the
// canvas; its columns advance either way. A line wider than the canvas runs on into the next
// canvas row, as the canvas is one run of bytes, but nothing is written past the canvas's end.
class EndTextWriter {
  public:
    // The text starts at the canvas's top left; a later first row serves tests of the last rows.
    EndTextWriter(std::uint8_t* canvas, std::int32_t glyphHeight, std::int64_t firstRow = 0)
        : canvas_(canvas), glyphHeight_(glyphHeight), row_(firstRow) {}

    void newLine() {
        column_ = 0;
        row_ += glyphHeight_ + kGlyphGap;
    }
    void glyph(const ErzGlyph& glyph);

    std::int64_t row() const { return row_; }
    std::int64_t column() const { return column_; }

  private:
    std::uint8_t* canvas_;
    std::int32_t glyphHeight_;
    // Wide enough that no text a member can hold overflows them.
    std::int64_t row_;
    std::int64_t column_ = 0;
};

}  // namespace veldrin::erz
