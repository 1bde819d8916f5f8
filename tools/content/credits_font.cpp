// The 5 x 7 font and its soft rendering.
#include "tools/content/credits_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace veldrin::tools {
namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// Five ink columns plus one blank column between letters.
constexpr int kAdvance = 6;  // font pixels from one letter to the next
constexpr int kMargin = 3;   // font pixels of room around the line for the glow
// Highest output level; solid ink maps to it.
constexpr int kTopLevel = 31;
// Highest level the glow alone can reach, so halo pixels stay dimmer than ink.
constexpr int kGlowLevel = 9;

// Each glyph: seven rows of five columns, '#' for ink.
const std::map<char, std::array<const char*, kGlyphHeight>>& glyphs() {
    // Built once on the first call and shared by later calls; function-local statics initialise
    // safely across threads. Characters missing from the map, lowercase included, draw as blank.
    static const std::map<char, std::array<const char*, kGlyphHeight>> kGlyphs = {
        {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
        {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
        {'D', {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "}},
        {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
        {'J', {"  ###", "    #", "    #", "    #", "    #", "#   #", " ### "}},
        {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
        {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
        {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
        {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
        {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
        {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
        {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
        {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
        {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
        {'4', {"#   #", "#   #", "#   #", "#####", "    #", "    #", "    #"}},
        {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
        {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
        {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
        {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
        {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
        {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
        {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
        {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
        {'&', {" ##  ", "#  # ", "#  # ", " ##  ", "# # #", "#  # ", " ## #"}},
        {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
        {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
        {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    };
    return kGlyphs;
}

// Ink coverage of the line at a point in font pixels: each ink pixel is a rounded square.
double inkAt(const std::string& text, double fx, double fy) {
    const int column = static_cast<int>(std::floor(fx));
    const int row = static_cast<int>(std::floor(fy));
    // The coordinates are in font pixels with the first glyph cell at the origin. The margin has
    // already been subtracted, so points in the margin fall outside and carry no ink.
    if (row < 0 || row >= kGlyphHeight || column < 0) {
        return 0;
    }
    // Each letter takes kAdvance columns; the sixth column of each is the blank gap, which the
    // inLetter >= kGlyphWidth test rejects.
    const std::size_t letter = static_cast<std::size_t>(column / kAdvance);
    const int inLetter = column % kAdvance;
    if (letter >= text.size() || inLetter >= kGlyphWidth) {
        return 0;
    }
    const auto found = glyphs().find(text[letter]);
    if (found == glyphs().end() || found->second[row][inLetter] != '#') {
        return 0;
    }
    // Round the square's corners a little so that large letters do not look blocky.
    const double dx = std::fabs(fx - column - 0.5);
    const double dy = std::fabs(fy - row - 0.5);
    return std::hypot(std::max(0.0, dx - 0.3), std::max(0.0, dy - 0.3)) < 0.25 ? 1.0 : 0.0;
}

}  // namespace

TextImage renderText(const std::string& text, float pixelSize) {
    TextImage image;
    // The letters' width without the gap after the last one, plus the margins: "AB" gives 2 * 6 -
    // 1 + 6 = 17 font columns, and at pixelSize 2 an image 34 wide and 26 high.
    const int fontColumns = static_cast<int>(text.size()) * kAdvance - 1 + 2 * kMargin;
    const int fontRows = kGlyphHeight + 2 * kMargin;
    image.width = static_cast<std::int32_t>(std::ceil(fontColumns * pixelSize));
    image.height = static_cast<std::int32_t>(std::ceil(fontRows * pixelSize));
    std::vector<double> ink(static_cast<std::size_t>(image.width) * image.height);
    // Coverage is the fraction of a 4 x 4 grid of sample points, placed at sub-pixel centres, that
    // land on ink.
    constexpr int kSamples = 4;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double fx = (x + (sx + 0.5) / kSamples) / pixelSize - kMargin;
                    const double fy = (y + (sy + 0.5) / kSamples) / pixelSize - kMargin;
                    sum += inkAt(text, fx, fy);
                }
            }
            ink[static_cast<std::size_t>(y) * image.width + x] = sum / (kSamples * kSamples);
        }
    }
    // A glow: the ink blurred over about two font pixels.
    const int radius = std::max(1, static_cast<int>(std::lround(pixelSize * 1.6)));
    image.levels.assign(ink.size(), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double glow = 0;
            double weight = 0;
            // With this step the tap count stays near 7 x 7 however large the radius grows. When
            // the radius is not a multiple of the step, the last tap falls short of +radius.
            for (int dy = -radius; dy <= radius; dy += std::max(1, radius / 3)) {
                for (int dx = -radius; dx <= radius; dx += std::max(1, radius / 3)) {
                    const int gx = x + dx;
                    const int gy = y + dy;
                    // Tent weight falling from 1 at the centre towards 0 at radius + 1. The weight
                    // is summed for taps outside the image too, so glow near the border is divided
                    // as if those taps were unlit.
                    const double w = std::max(0.0, 1.0 - std::hypot(dx, dy) / (radius + 1.0));
                    weight += w;
                    if (gx >= 0 && gy >= 0 && gx < image.width && gy < image.height) {
                        glow += w * ink[static_cast<std::size_t>(gy) * image.width + gx];
                    }
                }
            }
            const double core = ink[static_cast<std::size_t>(y) * image.width + x];
            // A pixel shows the brighter of its ink and its halo. The glow is scaled by 2.5 and
            // capped at 1, so the halo gives at most kGlowLevel. Example: core 0.5 gives 15.5, and
            // a pure halo pixel with mean glow 0.2 gives 0.5 * 9 = 4.5.
            const double level = std::max(core * kTopLevel, std::min(1.0, glow / weight * 2.5) * kGlowLevel);
            // std::lround rounds halves away from zero, so 15.5 becomes 16 and 4.5 becomes 5; the
            // clamp keeps every level within 0..kTopLevel.
            image.levels[static_cast<std::size_t>(y) * image.width + x] =
                static_cast<std::uint8_t>(std::clamp<long>(std::lround(level), 0, kTopLevel));
        }
    }
    return image;
}

}  // namespace veldrin::tools
