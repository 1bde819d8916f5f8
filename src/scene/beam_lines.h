// A beam strip's lines as its edge walk leaves them, and how each becomes a line of glow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scene/beam_glow.h"
#include "scene/scene_fills.h"
#include "shell/rounding.h"

namespace veldrin {

// Lines of one strip, whose marks stay the same, gathered before any is set up: the set-up of a line is a
// handful of conversions that a vector kernel does for sixteen lines in the time of one.
inline constexpr std::int32_t kBeamLineBatch = 32;

// For each line: its number, and where the strip's two sides cross it: cross coordinate and profile
// value (8.8), the sides in either order.
struct BeamLineBatch {
    std::int32_t count = 0;
    std::int32_t line[kBeamLineBatch];
    float sideX[2][kBeamLineBatch];
    float sideValue[2][kBeamLineBatch];

    void add(std::int32_t number, float xA, float valueA, float xB, float valueB) {
        line[count] = number;
        sideX[0][count] = xA;
        sideX[1][count] = xB;
        sideValue[0][count] = valueA;
        sideValue[1][count] = valueB;
        count += 1;
    }
};

// Where a strip's lines lie in the frame: bytes from one line to the next and from one pixel of a line to
// the next, pixels across a line, and the frame's table of reciprocals.
struct BeamLineLayout {
    std::size_t lineStride;
    std::size_t pixelStride;
    std::int32_t across;
    const float* reciprocals;
    std::int32_t reciprocalCount;
};

// One line: the side with the smaller cross coordinate starts it, and its span runs to the other side.
// Its glow covers the pixels of the span inside 0 .. across - 1, the profile coordinate starting at the
// first side's value rounded up and stepping by the rounded-up slope, as the fields of a filled row do.
// False when no pixel lies inside.
inline bool setUpGlowLine(const BeamLineLayout& layout, std::int32_t line, float xA, float valueA, float xB,
                          float valueB, GlowLine& out) {
    const bool aFirst = xA <= xB;
    const float leftX = aFirst ? xA : xB;
    const float rightX = aFirst ? xB : xA;
    const float leftValue = aFirst ? valueA : valueB;
    const float rightValue = aFirst ? valueB : valueA;
    const std::int32_t first = ceilFloatToInt(leftX);
    const std::int32_t count = spanLength(first, rightX);
    if (count <= 0) {
        return false;
    }
    const float reciprocal = reciprocalFrom(layout.reciprocals, layout.reciprocalCount, count);
    const auto cross = static_cast<std::uint32_t>(ceilFloatToInt(leftValue));
    const auto step = static_cast<std::uint32_t>(ceilFloatToInt((rightValue - leftValue) * reciprocal));
    const std::int32_t from = std::max(first, 0);
    const auto to =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{first} + count, layout.across));
    if (to <= from) {
        return false;
    }
    const auto skipped = static_cast<std::uint32_t>(std::int64_t{from} - first);
    out = GlowLine{static_cast<std::size_t>(line) * layout.lineStride +
                       static_cast<std::size_t>(from) * layout.pixelStride,
                   to - from, cross + skipped * step, step};
    return true;
}

// setUpGlowLine for the batch's lines first .. end - 1 in turn; returns how many lines went to `out`.
inline std::int32_t setUpGlowLinesOf(const BeamLineBatch& batch, std::int32_t first, std::int32_t end,
                                     const BeamLineLayout& layout, GlowLine* out) {
    std::int32_t written = 0;
    for (std::int32_t k = first; k < end; ++k) {
        if (setUpGlowLine(layout, batch.line[k], batch.sideX[0][k], batch.sideValue[0][k], batch.sideX[1][k],
                          batch.sideValue[1][k], out[written])) {
            written += 1;
        }
    }
    return written;
}

// setUpGlowLine for each line of the batch in turn; returns how many lines went to `out`.
inline std::int32_t setUpGlowLines(const BeamLineBatch& batch, const BeamLineLayout& layout, GlowLine* out) {
    return setUpGlowLinesOf(batch, 0, batch.count, layout, out);
}

}  // namespace veldrin
