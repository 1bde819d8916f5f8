// Glyph placement on the end text's canvas.
#include "erz/end_text.h"

#include <algorithm>
#include <cstring>

namespace veldrin::erz {

void EndTextWriter::glyph(const ErzGlyph& glyph) {
    constexpr std::int64_t kCanvasBytes = std::int64_t{kCanvasWidth} * kCanvasRows;
    // A glyph is drawn only while row_ is below kCanvasRows - glyphHeight_, so a line starting
    // exactly at that row is skipped as well.
    if (row_ < kCanvasRows - glyphHeight_) {
        for (std::int32_t y = 0; y < glyphHeight_; ++y) {
            const std::int64_t start = (row_ + y) * kCanvasWidth + column_;
            // Each glyph row is cut at the canvas's last byte; once no bytes remain, the later
            // rows are skipped.
            const std::int64_t bytes = std::min<std::int64_t>(glyph.width, kCanvasBytes - start);
            if (bytes <= 0) {
                break;
            }
            std::memcpy(canvas_ + start, glyph.pixels + std::int64_t{y} * glyph.width,
                        static_cast<std::size_t>(bytes));
        }
    }
    column_ += glyph.width + kGlyphGap;
}

}  // namespace veldrin::erz
