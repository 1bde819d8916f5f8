// The stroke font and the lettering distance field.
#include "tools/content/builtin_pictures_lettering.h"

#include <algorithm>
#include <cmath>

namespace veldrin::tools::paint {
namespace {

// Glyph coordinates run from 0 at the baseline to 6 at the cap top, so one grid unit is capHeight
// / kGridHeight pixels, and tracking, given in capital heights, is multiplied by it to become grid
// units.
constexpr double kGridHeight = 6.0;  // grid units in a capital height

// Found by a linear scan in findGlyph; width is the glyph's advance before tracking is added, and
// strokes is parsed afresh on every layoutLine call.
struct Glyph {
    char character;
    double width;         // grid units
    const char* strokes;  // polylines "x,y x,y ..." separated by '|', y up from the baseline
};

// Corners are cut at one unit: round letters become octagons, as an engraver's straight
// cuts would leave them.
constexpr Glyph kGlyphs[] = {
    {'A', 4, "0,0 0,4 2,6 4,4 4,0|0,2.5 4,2.5"},
    {'B', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|3,3 4,2 4,1 3,0 0,0"},
    {'C', 4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"},
    {'D', 4, "0,0 0,6 3,6 4,5 4,1 3,0 0,0"},
    {'E', 4, "4,6 0,6 0,0 4,0|0,3 3,3"},
    {'F', 4, "4,6 0,6 0,0|0,3 3,3"},
    {'G', 4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2,3"},
    {'H', 4, "0,0 0,6|4,0 4,6|0,3 4,3"},
    {'I', 2, "0,6 2,6|1,6 1,0|0,0 2,0"},
    {'J', 4, "2,6 4,6 4,1 3,0 1,0 0,1"},
    {'K', 4, "0,0 0,6|4,6 1,3 0,3|1,3 4,0"},
    {'L', 4, "0,6 0,0 4,0"},
    {'M', 5, "0,0 0,6 2.5,3 5,6 5,0"},
    {'N', 4, "0,0 0,6 4,0 4,6"},
    {'O', 4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
    {'P', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3"},
    {'Q', 4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|2.5,1.5 4,-0.5"},
    {'R', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"},
    {'S', 4, "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"},
    {'T', 4, "0,6 4,6|2,6 2,0"},
    {'U', 4, "0,6 0,1 1,0 3,0 4,1 4,6"},
    {'V', 4, "0,6 0,3 2,0 4,3 4,6"},
    {'W', 5, "0,6 0,0 2.5,3 5,0 5,6"},
    {'X', 4, "0,6 0,5 4,1 4,0|0,0 0,1 4,5 4,6"},
    {'Y', 4, "0,6 0,5 2,3 4,5 4,6|2,3 2,0"},
    {'Z', 4, "0,6 4,6 4,5 0,1 0,0 4,0"},
    {'0', 4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|1,1.5 3,4.5"},
    {'1', 3, "0,5 1.5,6 1.5,0|0,0 3,0"},
    {'2', 4, "0,5 1,6 3,6 4,5 4,4 0,1 0,0 4,0"},
    {'3', 4, "0,5 1,6 3,6 4,5 4,4 3,3 1,3|3,3 4,2 4,1 3,0 1,0 0,1"},
    {'4', 4, "3,0 3,6 0,2 0,1.5 4,1.5"},
    {'5', 4, "4,6 0,6 0,3 3,3 4,2 4,1 3,0 0,0"},
    {'6', 4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2 3,3 0,3"},
    {'7', 4, "0,6 4,6 4,5 1.5,0"},
    {'8', 4, "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"},
    {'9', 4, "4,3 1,3 0,4 0,5 1,6 3,6 4,5 4,1 3,0 1,0 0,1"},
    {'-', 3, "0,3 3,3"},
    {'.', 1, "0.5,0 0.5,0"},
    {',', 1, "0.6,0.3 0,-1"},
    {'\'', 1, "0.5,6 0.5,4.5"},
    {'!', 1, "0.5,6 0.5,2|0.5,0 0.5,0"},
    {'?', 4, "0,5 1,6 3,6 4,5 4,4 2,2.5 2,2|2,0 2,0"},
    {':', 1, "0.5,4 0.5,4|0.5,0.5 0.5,0.5"},
    {'/', 4, "0,0 4,6"},
    {'*', 4, "2,1.5 2,4.5|0.7,2.25 3.3,3.75|0.7,3.75 3.3,2.25"},
};

// Advance in grid units for every character missing from kGlyphs, not only the space; such
// characters draw nothing.
constexpr double kSpaceWidth = 3.0;

const Glyph* findGlyph(char c) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.character == c) {
            return &glyph;
        }
    }
    return nullptr;
}

// Advance in grid units is the glyph width plus tracking: with tracking 0.5 an 'H' advances 4 +
// 0.5 * 6 = 7 units.
double advanceUnits(char c, const LineStyle& style) {
    const Glyph* glyph = findGlyph(c);
    const double width = glyph != nullptr ? glyph->width : kSpaceWidth;
    return width + style.tracking * kGridHeight;
}

// Reads a number such as "-0.5" or "3" and moves the cursor past it (no locale involved).
double readNumber(const char*& cursor) {
    double sign = 1.0;
    if (*cursor == '-') {
        sign = -1.0;
        ++cursor;
    }
    double value = 0.0;
    // No exponent form is read. Parsing stops at the first character that is not a digit or the
    // single decimal point and leaves the cursor on it, which layoutLine expects to be the comma,
    // a space, '|' or the end.
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10.0 + (*cursor - '0');
        ++cursor;
    }
    if (*cursor == '.') {
        ++cursor;
        double scale = 0.1;
        while (*cursor >= '0' && *cursor <= '9') {
            value += (*cursor - '0') * scale;
            scale *= 0.1;
            ++cursor;
        }
    }
    return sign * value;
}

double segmentDistance(double px, double py, const StrokeSegment& s) {
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the projection onto the segment clamped to [0, 1], so points beyond an end measure to
    // that end. A zero-length segment keeps t = 0 and gives the distance to its single point,
    // which is how dots come out round.
    double t = 0.0;
    if (lengthSquared > 0.0) {
        t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / lengthSquared, 0.0, 1.0);
    }
    const double ex = px - (s.x0 + dx * t);
    const double ey = py - (s.y0 + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

double lineWidth(std::string_view text, const LineStyle& style) {
    const double unit = style.capHeight / kGridHeight;
    double units = 0.0;
    for (char c : text) {
        units += advanceUnits(c, style);
    }
    // The tracking after the last letter is taken off so the width ends at that letter's right
    // edge. Example: capHeight 12 and tracking 0.5 give 2 px per unit; "HI" sums 7 + 5 = 12 units,
    // minus 3, which is 9 units or 18 px. An empty string gives 0.
    if (!text.empty()) {
        units -= style.tracking * kGridHeight;
    }
    return units * unit;
}

void layoutLine(std::vector<StrokeSegment>& out, std::string_view text, double x, double baseline,
                const LineStyle& style) {
    const double unit = style.capHeight / kGridHeight;
    double penUnits = 0.0;
    for (char c : text) {
        // Characters without a glyph, such as the space, emit no strokes but still move the pen
        // below.
        if (const Glyph* glyph = findGlyph(c)) {
            const char* cursor = glyph->strokes;
            bool havePrevious = false;
            double previousX = 0.0;
            double previousY = 0.0;
            while (*cursor != '\0') {
                // '|' ends a polyline, so the next point starts a new one instead of joining the
                // last.
                if (*cursor == '|') {
                    havePrevious = false;
                    ++cursor;
                    continue;
                }
                if (*cursor == ' ') {
                    ++cursor;
                    continue;
                }
                const double gx = readNumber(cursor);
                // The separator is skipped without being checked, so glyph strings must hold exact
                // "x,y" pairs.
                ++cursor;  // the comma
                const double gy = readNumber(cursor);
                const double px = x + (penUnits + gx) * unit;
                // Glyph y counts up from the baseline while pixel y grows downward, hence the
                // subtraction.
                const double py = baseline - gy * unit;
                if (havePrevious) {
                    out.push_back({previousX, previousY, px, py});
                } else if (*cursor == '|' || *cursor == '\0') {
                    out.push_back({px, py, px, py});  // a single point: a dot
                }
                previousX = px;
                previousY = py;
                havePrevious = true;
            }
        }
        penUnits += advanceUnits(c, style);
    }
}

// Every cell starts at the limit, so pixels that no stroke comes near read exactly the limit.
DistanceField::DistanceField(int width, int height, double limit)
    : width_(width),
      height_(height),
      limit_(limit),
      values_(static_cast<std::size_t>(width) * height, static_cast<float>(limit)) {}

void DistanceField::stamp(const std::vector<StrokeSegment>& segments) {
    for (const StrokeSegment& s : segments) {
        // Only pixels inside the segment's bounding box grown by limit can get a distance below
        // the limit, so the loops visit just that box, clamped to the field; a segment wholly off
        // the field visits nothing.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(s.x0, s.x1) - limit_)));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(s.x0, s.x1) + limit_)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(s.y0, s.y1) - limit_)));
        const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(s.y0, s.y1) + limit_)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double d = segmentDistance(x + 0.5, y + 0.5, s);
                float& value = values_[static_cast<std::size_t>(y) * width_ + x];
                // Keeping the minimum makes the result independent of segment order and of
                // duplicate segments.
                if (d < value) {
                    value = static_cast<float>(d);
                }
            }
        }
    }
}

double DistanceField::sample(double x, double y) const {
    // Subtracting 0.5 maps pixel-centre coordinates onto cell indices, so sample(x + 0.5, y + 0.5)
    // returns at(x, y) exactly.
    x = std::clamp(x - 0.5, 0.0, width_ - 1.0);
    y = std::clamp(y - 0.5, 0.0, height_ - 1.0);
    // Capping the index at size - 2 keeps ix + 1 and iy + 1 in range; at the last column ix is
    // width - 2 and fx becomes 1. The field needs at least two columns and two rows.
    const int ix = std::min(static_cast<int>(x), width_ - 2);
    const int iy = std::min(static_cast<int>(y), height_ - 2);
    const double fx = x - ix;
    const double fy = y - iy;
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace veldrin::tools::paint
