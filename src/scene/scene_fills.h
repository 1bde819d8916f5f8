// The scene's polygon fills: affine and perspective texture mapping, and light volumes.
//
// Each takes a screen polygon (vertices {sx, sy, z, u, v}, at least 3, already clipped in x) and
// writes rows of ScenePixels. Texture coordinates are 8.8 fixed point (the float u, v are in 1/256
// texel) stepped modulo 65,536. A row's span runs from ceil(x_left) to ceil(x_right) - 1; a span
// reaching past its row continues into the next row as the frame's layout gives, but nothing is
// ever written outside the frame.
#pragma once

#include <algorithm>
#include <cstdint>

#include "scene/edge_walk.h"
#include "scene/polygon_clip.h"
#include "scene/scene_state.h"
#include "shell/rounding.h"

namespace veldrin {

// Pixels are the template with the texel in the index byte. True when a row of the polygon had a
// span to draw (the face then counts as drawn, even where the span lay outside the frame).
bool fillAffine(SceneFrame& frame, std::uint32_t pixelTemplate, const Material& material,
                const ClipPolygon& polygon);
// z, u and v exact at each row's ends; along the row exact every 16 pixels while 24 or more remain,
// then linear.
bool fillPerspective(SceneFrame& frame, std::uint32_t pixelTemplate, const Material& material,
                     const ClipPolygon& polygon);
// Writes a frame of the animated light pattern into the light byte only (the pattern's storage is padded
// as a texture's is).
void fillLightVolume(SceneFrame& frame, const std::uint8_t* pattern, const ClipPolygon& polygon);

// 1 / count from a reciprocal table of tableCount entries (the same value computed directly past its end).
inline float reciprocalFrom(const float* table, std::int32_t tableCount, std::int32_t count) {
    if (count >= 0 && count < tableCount) {
        return table[count];
    }
    return 1.0f / static_cast<float>(count);
}

// 1 / count from the frame's reciprocal table.
inline float reciprocalOf(const SceneFrame& frame, std::int32_t count) {
    return reciprocalFrom(frame.reciprocals, frame.reciprocalCount, count);
}

// Pixels from xl up to ceil(xRight) - 1, or 0; computed wide so that no edge value, however
// wild, can overflow it (a span never needs more than the frame holds anyway).
inline std::int32_t spanLength(std::int32_t xl, float xRight) {
    const std::int64_t length = std::int64_t{ceilFloatToInt(xRight)} - xl;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 0, std::int64_t{1} << 30));
}

// The part of a row's span that lies inside the frame: first pixel written, pixels skipped at
// the start, pixels written.
struct SpanCut {
    std::int32_t start;
    std::int32_t skipped;
    std::int32_t count;
};

inline SpanCut cutSpan(const SceneFrame& frame, std::int32_t y, std::int32_t xl, std::int32_t count) {
    const std::int64_t start = std::int64_t{y} * frame.width + xl;
    const std::int64_t end = std::min<std::int64_t>(start + count, frame.frameSize);
    const std::int64_t first = std::max<std::int64_t>(start, 0);
    if (end <= first) {
        return {0, 0, 0};
    }
    return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(first - start),
            static_cast<std::int32_t>(end - first)};
}

// Whether a span that stays on its own row lies wholly in the frame's rows this copy draws.
inline bool spanOnOwnedRow(const SceneFrame& frame, std::int32_t y, std::int32_t xl, std::int32_t count) {
    return y >= 0 && y < frame.height && xl >= 0 && std::int64_t{xl} + count <= frame.width &&
           frame.share.owns(y);
}

// Whether any pixel of a row's span is this copy's to draw: a cheap test that lets a fill pass over
// rows that other workers draw before it sets the row up. Spans that run past their row are decided
// piece by piece.
inline bool spanMayBeOwned(const SceneFrame& frame, std::int32_t y, std::int32_t xl, std::int32_t count) {
    const bool staysOnItsRow = xl >= 0 && std::int64_t{xl} + count <= frame.width;
    return frame.share.ownsEverything() || !staysOnItsRow || spanOnOwnedRow(frame, y, xl, count);
}

// Whether a row's span, from the edge positions xLeft and xRight before any rounding, lies on a row that
// another worker draws and stays on it: xLeft > -1 and xRight <= width say that the span covers columns
// 0 .. width - 1 at most. Rows of other workers are half the rows a fill walks; this passes them over
// before their conversions.
inline bool spanStaysOnAnothersRow(const SceneFrame& frame, std::int32_t y, float xLeft, float xRight) {
    return !frame.share.ownsEverything() && xLeft > -1.0f && xRight <= static_cast<float>(frame.width) &&
           !frame.share.owns(y);
}

// The parts of a row's span inside the frame that this copy of the frame draws, in order: one piece
// (or none) unless the span runs on into rows with another owner.
template <typename Piece>
void forEachOwnedPiece(const SceneFrame& frame, std::int32_t y, std::int32_t xl, std::int32_t count,
                       Piece&& piece) {
    const SpanCut whole = cutSpan(frame, y, xl, count);
    if (whole.count <= 0) {
        return;
    }
    if (frame.share.ownsEverything()) {
        piece(whole);
        return;
    }
    const std::int32_t end = whole.start + whole.count;
    frame.share.forEachOwnedRun(whole.start / frame.width, (end - 1) / frame.width + 1,
                                [&](std::int32_t firstRow, std::int32_t endRow) {
                                    const std::int32_t from = std::max(whole.start, firstRow * frame.width);
                                    const std::int32_t to = std::min(end, endRow * frame.width);
                                    if (from < to) {
                                        piece(SpanCut{from, whole.skipped + (from - whole.start), to - from});
                                    }
                                });
}

// Where row y lies along a perspective edge a -> b, as the fraction of the way from a: exact for the
// edge's z, and the same fraction carries every other value of the edge.
inline float perspectiveEdgeFraction(const WalkEdge<0>& edge, std::int32_t y) {
    const ClipVertex& a = *edge.a;
    const ClipVertex& b = *edge.b;
    const auto row = static_cast<float>(y);
    return a.z * (row - a.y) / (b.y * b.z - a.y * a.z - row * (b.z - a.z));
}

// A row's linear stepping, shared by every fill that steps its fields along a row: each value starts
// at its left edge value rounded up and moves by ceil((right - left) x 1 / count) per pixel, as a
// 32-bit word that wraps.
template <int kFields>
struct RowSteps {
    std::uint32_t value[kFields];
    std::uint32_t step[kFields];

    // Moves the values past pixels cut from the span's start.
    void skip(std::int32_t pixels) {
        for (int f = 0; f < kFields; ++f) {
            value[f] += static_cast<std::uint32_t>(pixels) * step[f];
        }
    }
};

template <int kFields>
RowSteps<kFields> rowSteps(const SceneFrame& frame, const WalkEdge<kFields>& left,
                           const WalkEdge<kFields>& right, std::int32_t count) {
    const float reciprocal = reciprocalOf(frame, count);
    RowSteps<kFields> steps;
    for (int f = 0; f < kFields; ++f) {
        steps.value[f] = static_cast<std::uint32_t>(ceilFloatToInt(left.field[f]));
        steps.step[f] =
            static_cast<std::uint32_t>(ceilFloatToInt((right.field[f] - left.field[f]) * reciprocal));
    }
    return steps;
}

// The rows of a polygon whose fields step linearly along each row: piece(cut, steps) for every piece of a
// row's span that this copy of the frame draws, the steps moved on to the piece's first pixel. True when
// some row had a span, wherever it lay.
template <int kFields, typename Piece>
bool forEachSteppedPiece(const SceneFrame& frame, const ClipPolygon& polygon, Piece&& piece) {
    bool spanned = false;
    walkEdges<kFields>(polygon, frame.height,
                       [&](std::int32_t y, const WalkEdge<kFields>& left, const WalkEdge<kFields>& right) {
                           if (spanned && spanStaysOnAnothersRow(frame, y, left.x, right.x)) {
                               return;
                           }
                           const std::int32_t xl = ceilFloatToInt(left.x);
                           const std::int32_t count = spanLength(xl, right.x);
                           if (count <= 0) {
                               return;
                           }
                           spanned = true;
                           if (!spanMayBeOwned(frame, y, xl, count)) {
                               return;
                           }
                           const RowSteps<kFields> row = rowSteps(frame, left, right, count);
                           forEachOwnedPiece(frame, y, xl, count, [&](const SpanCut& cut) {
                               RowSteps<kFields> steps = row;
                               steps.skip(cut.skipped);
                               piece(cut, steps);
                           });
                       });
    return spanned;
}

}  // namespace veldrin
