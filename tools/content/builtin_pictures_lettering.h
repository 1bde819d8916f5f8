// Engraved lettering for the built-in pictures: a stroke font of capitals, digits and a few
// signs, laid out in pixels, and the distance field from which letters are carved or raised.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veldrin::tools::paint {

// One stroke piece in pixel coordinates (y grows downward).
struct StrokeSegment {
    double x0, y0, x1, y1;
};

// The font's letters are drawn on a grid 6 units high (the capital height) and mostly 4 units
// wide, in straight strokes with cut corners: the look of lettering cut into a metal plate.
struct LineStyle {
    double capHeight = 24.0;  // pixels
    double tracking = 0.55;   // extra space between letters, in capital heights
};

// Width in pixels of a line of text, from the left edge of its first letter to the right
// edge of its last.
double lineWidth(std::string_view text, const LineStyle& style);

// Appends the strokes of a line whose first letter starts at x, standing on the baseline y.
void layoutLine(std::vector<StrokeSegment>& out, std::string_view text, double x, double baseline,
                const LineStyle& style);

// Distance from every pixel centre to the nearest stroke centre line, up to a limit.
class DistanceField {
  public:
    DistanceField(int width, int height, double limit);
    void stamp(const std::vector<StrokeSegment>& segments);
    double at(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }
    // Bilinear read between pixel centres, clamped to the field.
    double sample(double x, double y) const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_;
    int height_;
    double limit_;
    std::vector<float> values_;
};

}  // namespace veldrin::tools::paint
