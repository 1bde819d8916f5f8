// The triangle rasteriser that the six fillers share: corner order, edges in 12.20, gradients from the
// widest row, attributes walked down the left edge, and perspective runs of 16 pixels (affine for small
// triangles). A pixel stage (pixel_stages.h, lit_stages.h) decides what each texel becomes.
//
// Arithmetic: every float operation is a 32-bit float operation, rounded to nearest; every float-to-integer
// conversion is a ceiling (ceilFloatToInt), the fillers' sampling convention. Integer stepping wraps like the
// 32-bit registers it models.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fillers/fill_records.h"
#include "fillers/fill_target.h"
#include "fillers/lit_stages.h"
#include "fillers/span_runs.h"
#include "fillers/texel_runs.h"
#include "shell/rounding.h"

namespace veldrin {

// Perspective spans are drawn in runs of this many pixels, with one division per run.
inline constexpr std::int32_t kPerspectiveRunLength = 16;
// Triangles with fewer rows than this, and corner columns less than this apart, are mapped affinely.
inline constexpr std::int32_t kAffineLimit = 16;

// runReciprocal[n] = 1 / n as a 32-bit float, n = 1..16 (entry 0 is never read). Entry 13 is one unit in the
// last place below the correctly rounded 1 / 13, as the show's table has always held it.
inline constexpr float runReciprocal[kPerspectiveRunLength + 1] = {
    0.0f,      1.0f,      1.0f / 2,  1.0f / 3,  1.0f / 4,  1.0f / 5,  1.0f / 6,
    1.0f / 7,  1.0f / 8,  1.0f / 9,  1.0f / 10, 1.0f / 11, 1.0f / 12, 0x1.3b13b0p-4f /* 0.0769230723 */,
    1.0f / 14, 1.0f / 15, 1.0f / 16,
};

// Which corner is on top (A), keeping the corners' cyclic order: rows compared unsigned. If two corners
// share the top row they become A and B; C is on the top row only if all three are.
inline constexpr std::int32_t topCorner(std::uint32_t y0, std::uint32_t y1, std::uint32_t y2) {
    if (y0 <= y1) {
        return y0 < y2 ? 0 : 2;
    }
    return y1 <= y2 ? 1 : 2;
}

// The affine shortcut: fewer than 16 rows in all and every pair of corner columns less than 16 apart.
inline constexpr bool takesAffinePath(std::int32_t rows, std::int32_t colA, std::int32_t colB,
                                      std::int32_t colC) {
    auto near = [](std::int32_t a, std::int32_t b) { return a - b < kAffineLimit && b - a < kAffineLimit; };
    return rows < kAffineLimit && near(colA, colB) && near(colB, colC) && near(colC, colA);
}

namespace rasteriser {

// Attribute slots: texture (u x invDepth, v x invDepth, invDepth on the perspective path; u, v on the
// affine one), then the three shading values of the lit fillers.
inline constexpr std::int32_t kSlotU = 0;
inline constexpr std::int32_t kSlotV = 1;
inline constexpr std::int32_t kSlotW = 2;
inline constexpr std::int32_t kSlotShade = 3;
inline constexpr std::int32_t kSlotCount = 6;

struct Corner {
    std::int32_t row;
    std::int32_t column;
    float x;  // 12.20 units
    float y;
    float rowStep;
    float q[kSlotCount];
};

// An edge walked from its upper corner: its x at the first sampled row, then + step per row.
struct Edge {
    float reciprocal;   // 1 / (lower y - upper y)
    float slope;        // 12.20 units per row, as computed
    std::int64_t step;  // the slope rounded up: what a row adds
    std::int64_t x;     // 12.20, exact (an address plus a 32-bit fraction in the hand-written walk)
};

// The edge's first sampled row is its upper corner's screenRow: it starts at the corner moved down by the
// corner's rowStep along the slope, and each row then adds the slope rounded up. The start uses the slope as
// computed, not rounded: the two differ by less than 2^-20 pixel, but the rounded one saturates on a
// near-horizontal edge (less than 0.4 rows tall), which then has one row and would start far off its line.
// The long edge's x at the widest row (the gradients) uses the computed slope likewise.
inline Edge makeEdge(const Corner& upper, const Corner& lower) {
    Edge edge;
    edge.reciprocal = 1.0f / (lower.y - upper.y);
    edge.slope = (lower.x - upper.x) * edge.reciprocal;
    edge.step = ceilFloatToInt64(edge.slope);
    edge.x = ceilFloatToInt64(upper.x + upper.rowStep * edge.slope);
    return edge;
}

inline float attributeSlope(const Edge& edge, const Corner& upper, const Corner& lower, std::int32_t slot) {
    return (lower.q[slot] - upper.q[slot]) * edge.reciprocal;
}

// Attributes along the left edge: they start at the edge's upper corner, moved down to its first sampled
// row, and add their per-row slope each row (32-bit float sums). The slots are the lanes of two vector
// values of four, so that the sums of the row loop stay in registers; each lane adds exactly as a float
// would.
template <std::int32_t kSlots>
struct LeftWalk {
    using Lanes = float __attribute__((vector_size(4 * sizeof(float))));
    static_assert(kSlots <= 8);

    Lanes low{};   // slots 0..3
    Lanes high{};  // slots 4..7
    Lanes lowSlope{};
    Lanes highSlope{};

    void start(const Edge& edge, const Corner& upper, const Corner& lower) {
        for (std::int32_t s = 0; s < kSlots; ++s) {
            const float slope = attributeSlope(edge, upper, lower, s);
            const float value = upper.q[s] + upper.rowStep * slope;
            if (s < 4) {
                lowSlope[s] = slope;
                low[s] = value;
            } else {
                highSlope[s - 4] = slope;
                high[s - 4] = value;
            }
        }
    }
    void step() {
        low += lowSlope;
        if constexpr (kSlots > 4) {
            high += highSlope;
        }
    }
    // `rows` steps: the same sums, row by row.
    void stepRows(std::int32_t rows) {
        for (std::int32_t r = 0; r < rows; ++r) {
            step();
        }
    }
    float slot(std::int32_t s) const { return s < 4 ? low[s] : high[s - 4]; }
    // The current attributes, slot by slot.
    void copyTo(float (&attributes)[kSlots]) const {
        for (std::int32_t s = 0; s < kSlots; ++s) {
            attributes[s] = slot(s);
        }
    }
};

// Per-pixel gradients of the attributes (float), and the integer steps the spans use.
struct Gradients {
    float perPixel[kSlotCount];
    std::uint32_t affineStepU;  // ceil(du/dx), affine path
    std::uint32_t affineStepV;
    std::uint32_t shadeStep[4];  // ceil(dshade/dx), lit fillers (the fourth is unused)
};

// Four ceilings, each exactly ceilFloatToInt. With SSE2 the four convert together when all lie inside the
// 32-bit range (truncate, then step up where the truncation lies below the value, as the scalar form does);
// otherwise, or without SSE2, one at a time. The values come in registers and the ceilings go out in one
// 16-byte store: a vector load of values just stored one by one would wait for the stores to drain.
// Unsigned words receive the ceilings' two's-complement bits.
template <class Word>
requires(sizeof(Word) == 4) inline void ceilFourFloatsToInt(float a, float b, float c, float d,
                                                            Word (&ceilings)[4]) {
#if defined(__SSE2__)
    const __m128 x = _mm_setr_ps(a, b, c, d);
    const __m128 inside =
        _mm_and_ps(_mm_cmpgt_ps(x, _mm_set1_ps(-2147483648.0f)), _mm_cmplt_ps(x, _mm_set1_ps(2147483648.0f)));
    if (_mm_movemask_ps(inside) == 0xF) {
        const __m128i truncated = _mm_cvttps_epi32(x);
        const __m128 below = _mm_cmplt_ps(_mm_cvtepi32_ps(truncated), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ceilings),
                         _mm_sub_epi32(truncated, _mm_castps_si128(below)));
        return;
    }
#endif
    ceilings[0] = static_cast<Word>(ceilFloatToInt(a));
    ceilings[1] = static_cast<Word>(ceilFloatToInt(b));
    ceilings[2] = static_cast<Word>(ceilFloatToInt(c));
    ceilings[3] = static_cast<Word>(ceilFloatToInt(d));
}

// A perspective span: W pixels from `target`, attributes u' = u x invDepth, v', w' at the first pixel. Runs
// of 16 and a last run of 1..16; each run starts at the ceiling of its start coordinates and steps by the
// ceiling of (end - start) x runReciprocal[n], from the unrounded coordinates. The end of a run is the start
// of the next.
template <class Stage>
inline void drawPerspectiveSpan(Stage& stage, std::uint32_t* target, std::int32_t width, float u, float v,
                                float w, const Gradients& gradients) {
    const float du = gradients.perPixel[kSlotU];
    const float dv = gradients.perPixel[kSlotV];
    const float dw = gradients.perPixel[kSlotW];
    float reciprocal = 1.0f / w;
    float startU = u * reciprocal;
    float startV = v * reciprocal;
    std::int32_t remaining = width;
    while (remaining > 0) {
        const std::int32_t count = remaining < kPerspectiveRunLength ? remaining : kPerspectiveRunLength;
        const float length = static_cast<float>(count);
        u += length * du;
        v += length * dv;
        w += length * dw;
        reciprocal = 1.0f / w;
        const float endU = u * reciprocal;
        const float endV = v * reciprocal;
        std::uint32_t ceilings[4];
        ceilFourFloatsToInt(startU, (endU - startU) * runReciprocal[count], startV,
                            (endV - startV) * runReciprocal[count], ceilings);
        stage.run(target, count, ceilings[0], ceilings[1], ceilings[2], ceilings[3]);
        target += count;
        remaining -= count;
        startU = endU;
        startV = endV;
    }
}

// An affine span: constant integer steps over the whole span (given to the stage in pieces that fit the
// lit stages' row buffers; the stepping runs on unchanged across pieces).
template <class Stage>
inline void drawAffineSpan(Stage& stage, std::uint32_t* target, std::int32_t width, std::uint32_t u,
                           std::uint32_t v, const Gradients& gradients) {
    constexpr std::int32_t kPiece = 256;
    const std::uint32_t du = gradients.affineStepU;
    const std::uint32_t dv = gradients.affineStepV;
    while (width > 0) {
        const std::int32_t count = width < kPiece ? width : kPiece;
        stage.run(target, count, u, du, v, dv);
        u += du * static_cast<std::uint32_t>(count);
        v += dv * static_cast<std::uint32_t>(count);
        target += count;
        width -= count;
    }
}

// A row's span covers columns floor(xL) .. floor(xR) - 1 and is sampled at x = floor(xL) + 1, so that
// pixel (c, r) is sampled at its corner (c + 1, r + 1).
inline std::int64_t spanFirstColumn(std::int64_t left) {
    return left >> 20;
}
inline std::int64_t spanWidth(std::int64_t left, std::int64_t right) {
    return (right >> 20) - spanFirstColumn(left);
}
// The left edge's fraction of a pixel.
inline std::int32_t leftFraction(std::int64_t left) {
    return static_cast<std::int32_t>(left & (kOne12_20 - 1));
}
// The distance from the left edge to the sample point, in (0, 1]: exact in a float.
inline float spanPrestep(std::int32_t fraction) {
    return static_cast<float>(kOne12_20 - fraction) * (1.0f / static_cast<float>(kOne12_20));
}
// An attribute at the span's sample point.
inline float atSamplePoint(const float* attributes, const Gradients& gradients, float prestep,
                           std::int32_t slot) {
    return attributes[slot] + prestep * gradients.perPixel[slot];
}

// Starts a span at its first pixel; the lit fillers' shading values are taken at the sample point, rounded
// up.
template <class Stage, bool kLit>
inline void beginSpan(Stage& stage, std::uint32_t* pixels, float prestep, const float* attributes,
                      const Gradients& gradients) {
    if constexpr (kLit) {
        ShadeSteps shades;
        ceilFourFloatsToInt(atSamplePoint(attributes, gradients, prestep, kSlotShade),
                            atSamplePoint(attributes, gradients, prestep, kSlotShade + 1),
                            atSamplePoint(attributes, gradients, prestep, kSlotShade + 2), 0.0f,
                            shades.value);
        std::memcpy(shades.gradient, gradients.shadeStep, sizeof shades.gradient);
        stage.beginSpan(pixels, shades);
    } else {
        stage.beginSpan(pixels, ShadeSteps{});
    }
}

// A perspective span from its first pixel, at the sample point `prestep` from the left edge whose
// attributes are given.
template <class Stage, bool kLit>
inline void drawPerspectiveRow(Stage& stage, std::uint32_t* pixels, std::int32_t width, float prestep,
                               const float* attributes, const Gradients& gradients) {
    beginSpan<Stage, kLit>(stage, pixels, prestep, attributes, gradients);
    drawPerspectiveSpan(stage, pixels, width, atSamplePoint(attributes, gradients, prestep, kSlotU),
                        atSamplePoint(attributes, gradients, prestep, kSlotV),
                        atSamplePoint(attributes, gradients, prestep, kSlotW), gradients);
    stage.endSpan();
}

// One row.
template <class Stage, bool kAffine, bool kLit, std::int32_t kSlots>
inline void drawRow(Stage& stage, const FillTarget& target, std::int32_t row, std::int64_t left,
                    std::int64_t right, const float* attributes, const Gradients& gradients) {
    const std::int64_t width = spanWidth(left, right);
    if (width <= 0) {
        return;
    }
    const float prestep = spanPrestep(leftFraction(left));
    std::uint32_t* pixels = target.pixel(static_cast<std::int32_t>(spanFirstColumn(left)), row);
    if constexpr (kAffine) {
        beginSpan<Stage, kLit>(stage, pixels, prestep, attributes, gradients);
        const auto u =
            static_cast<std::uint32_t>(ceilFloatToInt(atSamplePoint(attributes, gradients, prestep, kSlotU)));
        const auto v =
            static_cast<std::uint32_t>(ceilFloatToInt(atSamplePoint(attributes, gradients, prestep, kSlotV)));
        drawAffineSpan(stage, pixels, static_cast<std::int32_t>(width), u, v, gradients);
        stage.endSpan();
    } else {
        drawPerspectiveRow<Stage, kLit>(stage, pixels, static_cast<std::int32_t>(width), prestep, attributes,
                                        gradients);
    }
}

// The perspective rows of a stage that queues its runs, set up sixteen at a time where this processor has a
// batch set-up (span_runs.h); elsewhere, and for spans wider than a batch takes, one row at a time as drawRow
// does. The stage receives the same runs in the same order either way.
template <class Stage, bool kLit>
class BatchedRows {
  public:
    static constexpr std::int32_t kSlots = kLit ? kSlotCount : 3;

    BatchedRows(Stage& stage, const FillTarget& target, const Gradients& gradients)
        : stage_(stage),
          target_(target),
          gradients_(gradients),
          setup_(stage.queuesRuns() ? rowBatchSetup() : nullptr) {
        if (setup_ != nullptr) {
            for (std::int32_t s = 0; s < kBatchedSlots; ++s) {
                batchGradients_.perPixel[s] = gradients.perPixel[s];
            }
            for (std::int32_t k = 0; k < 3; ++k) {
                batchGradients_.shadeStep[k] = gradients.shadeStep[k];
            }
        }
    }

    // `rows` rows from `row` down, the edges and the walk stepped past each; the spans of the rows this
    // worker owns are batched. The rows are walked a batch's room at a time in a loop that calls nothing, so
    // that the edges and the attributes stay in registers from row to row.
    [[gnu::always_inline]] void drawRows(const RowShare& share, std::int32_t& row, std::int32_t rows,
                                         Edge& left, Edge& right, LeftWalk<kSlots>& walk) {
        std::int64_t leftX = left.x;
        std::int64_t rightX = right.x;
        while (rows > 0) {
            std::int32_t count = batch_.count;
            std::int32_t runs = batch_.runs;
            const std::int32_t look = std::min(rows, kRowsPerBatch - count);
            std::int32_t looked = 0;
            bool wide = false;
            for (; looked < look; ++looked) {
                const std::int64_t width = spanWidth(leftX, rightX);
                if (width > 0 && share.owns(row)) {
                    if (setup_ == nullptr || width > kWidestBatchedSpan) {
                        wide = true;
                        break;
                    }
                    batch_.pixels[count] =
                        target_.pixel(static_cast<std::int32_t>(spanFirstColumn(leftX)), row);
                    batch_.width[count] = static_cast<std::int32_t>(width);
                    runs += (static_cast<std::int32_t>(width) + kPerspectiveRunLength - 1) /
                            kPerspectiveRunLength;
                    batch_.leftFraction[count] = leftFraction(leftX);
                    for (std::int32_t s = 0; s < kSlots; ++s) {
                        batch_.attributes[s][count] = walk.slot(s);
                    }
                    ++count;
                }
                leftX += left.step;
                rightX += right.step;
                walk.step();
                ++row;
            }
            batch_.count = count;
            batch_.runs = runs;
            rows -= looked;
            if (wide) {
                float attributes[kSlots];
                walk.copyTo(attributes);
                drawAlone(row, leftX, rightX, attributes);
                leftX += left.step;
                rightX += right.step;
                walk.step();
                ++row;
                --rows;
            } else if (count == kRowsPerBatch) {
                finish();
            }
        }
        left.x = leftX;
        right.x = rightX;
    }

    // The batched rows' runs to the stage.
    void finish() {
        if (batch_.count == 0) {
            return;
        }
        RunQueue& queue = stage_.runQueue();
        if (!queue.hasRoomFor(batch_.runs)) {
            stage_.finish();
        }
        if (!setup_(batch_, batchGradients_, kLit, queue)) {
            for (std::int32_t k = 0; k < batch_.count; ++k) {
                float attributes[kSlots];
                for (std::int32_t s = 0; s < kSlots; ++s) {
                    attributes[s] = batch_.attributes[s][k];
                }
                drawPerspectiveRow<Stage, kLit>(stage_, batch_.pixels[k], batch_.width[k],
                                                spanPrestep(batch_.leftFraction[k]), attributes, gradients_);
            }
        }
        batch_.count = 0;
        batch_.runs = 0;
    }

  private:
    // A span set up on its own, after the rows batched before it; out of line, as it is the rare case.
    [[gnu::noinline]] void drawAlone(std::int32_t row, std::int64_t left, std::int64_t right,
                                     const float* attributes) {
        finish();
        drawRow<Stage, false, kLit, kSlots>(stage_, target_, row, left, right, attributes, gradients_);
    }

    Stage& stage_;
    const FillTarget& target_;
    const Gradients& gradients_;
    const RowBatchSetup setup_;
    RowBatchGradients batchGradients_;
    PerspectiveRowBatch batch_;
};

// Corners with their attributes for the chosen path.
template <bool kAffine, bool kLit>
inline Corner loadCorner(const FillCorner& corner) {
    const FillVertex& vertex = *corner.vertex;
    Corner c;
    c.row = vertex.screenRow;
    c.column = vertex.screenCol;
    c.x = vertex.screenX;
    c.y = vertex.screenY;
    c.rowStep = vertex.rowStep;
    if constexpr (kAffine) {
        c.q[kSlotU] = corner.u;
        c.q[kSlotV] = corner.v;
        c.q[kSlotW] = 0.0f;
    } else {
        c.q[kSlotU] = corner.u * vertex.invDepth;
        c.q[kSlotV] = corner.v * vertex.invDepth;
        c.q[kSlotW] = vertex.invDepth;
    }
    if constexpr (kLit) {
        c.q[kSlotShade + 0] = vertex.shade0;
        c.q[kSlotShade + 1] = vertex.shade1;
        c.q[kSlotShade + 2] = vertex.shade2;
    } else {
        c.q[kSlotShade + 0] = c.q[kSlotShade + 1] = c.q[kSlotShade + 2] = 0.0f;
    }
    return c;
}

// The rows of a triangle whose corners A (top), B, C are in clockwise order. B is the middle corner on the
// right (yB < yC and both flat cases) or C is the middle corner on the left (yB > yC).
template <class Stage, bool kAffine, bool kLit>
inline void rasterise(Stage& stage, const FillTarget& target, const FillCorner& cornerA,
                      const FillCorner& cornerB, const FillCorner& cornerC) {
    // The slots this path uses: the texture's (two affine, three perspective) and, lit, the shades.
    constexpr std::int32_t kSlots = kLit ? kSlotCount : (kAffine ? 2 : 3);
    const Corner a = loadCorner<kAffine, kLit>(cornerA);
    const Corner b = loadCorner<kAffine, kLit>(cornerB);
    const Corner c = loadCorner<kAffine, kLit>(cornerC);
    const bool middleOnLeft = a.row != b.row && b.row != c.row && b.row > c.row;
    const Corner& middle = middleOnLeft ? c : b;
    const Corner& bottom = middleOnLeft ? b : c;

    // The long edge runs from A to the bottom corner; the widest row is the middle corner's.
    const Edge longEdge = makeEdge(a, bottom);
    const float middleDepth = middle.y - a.y;
    const float longX = a.x + middleDepth * longEdge.slope;
    const float width = middleOnLeft ? longX - c.x : b.x - longX;
    const float perPixel = (1.0f / width) * static_cast<float>(kOne12_20);
    Gradients gradients{};
    for (std::int32_t s = 0; s < kSlots; ++s) {
        const float longQ = a.q[s] + middleDepth * attributeSlope(longEdge, a, bottom, s);
        gradients.perPixel[s] = (middleOnLeft ? longQ - c.q[s] : b.q[s] - longQ) * perPixel;
    }
    if constexpr (kAffine) {
        gradients.affineStepU = static_cast<std::uint32_t>(ceilFloatToInt(gradients.perPixel[kSlotU]));
        gradients.affineStepV = static_cast<std::uint32_t>(ceilFloatToInt(gradients.perPixel[kSlotV]));
    }
    if constexpr (kLit) {
        ceilFourFloatsToInt(gradients.perPixel[kSlotShade], gradients.perPixel[kSlotShade + 1],
                            gradients.perPixel[kSlotShade + 2], 0.0f, gradients.shadeStep);
    }

    // Upper part: rows from A down to the middle corner; lower part: on to the bottom corner.
    const Edge upperShort = makeEdge(a, middle);
    const Edge lowerShort = makeEdge(middle, bottom);
    Edge left = middleOnLeft ? upperShort : longEdge;
    Edge right = middleOnLeft ? longEdge : upperShort;
    LeftWalk<kSlots> walk;
    walk.start(left, a, c);  // the left edge starts as A->C in both shapes
    stage.beginTriangle(gradients.shadeStep);
    BatchedRows<Stage, kLit> batched(stage, target, gradients);
    // Rows from A down to the middle corner, then on to the bottom corner, until the band ends.
    std::int32_t row = a.row - 1;
    const std::int32_t partRows[2] = {middle.row - a.row, bottom.row - middle.row};
    // The rows this worker draws, read once: the stores of the row loop could otherwise be the target's.
    const RowShare share = target.share;
    for (std::int32_t part = 0; part < 2 && !share.pastBand(row); ++part) {
        if (part == 1) {
            // The edge that starts at the middle corner restarts from it (with the attributes, on the left).
            if (middleOnLeft) {
                left = lowerShort;
                walk.start(left, c, b);
            } else {
                right = lowerShort;
            }
        }
        // Rows above the band are only walked: the edges and the attributes move on to its first row.
        const std::int32_t above = std::clamp(share.rowsAboveBand(row), 0, std::max(partRows[part], 0));
        left.x += left.step * above;
        right.x += right.step * above;
        walk.stepRows(above);
        row += above;
        // The part's rows from here that lie in the band.
        const std::int32_t rows = share.rowsFromInBand(row, partRows[part] - above);
        if constexpr (kAffine) {
            for (std::int32_t k = rows; k > 0; --k) {
                if (share.owns(row)) {
                    float attributes[kSlots];
                    walk.copyTo(attributes);
                    drawRow<Stage, kAffine, kLit, kSlots>(stage, target, row, left.x, right.x, attributes,
                                                          gradients);
                }
                left.x += left.step;
                right.x += right.step;
                walk.step();
                ++row;
            }
        } else {
            batched.drawRows(share, row, rows, left, right, walk);
        }
    }
    batched.finish();
}

}  // namespace rasteriser

// Draws one triangle with the pixel stage Stage (kLit: the stage takes shading values).
template <class Stage, bool kLit>
inline void fillTriangle(const FillTarget& target, const FillTriangle& triangle) {
    const FillCorner* corners[3] = {triangle.corners[0], triangle.corners[1], triangle.corners[2]};
    const std::int32_t top = topCorner(static_cast<std::uint32_t>(corners[0]->vertex->screenRow),
                                       static_cast<std::uint32_t>(corners[1]->vertex->screenRow),
                                       static_cast<std::uint32_t>(corners[2]->vertex->screenRow));
    const FillCorner& a = *corners[top];
    const FillCorner& b = *corners[(top + 1) % 3];
    const FillCorner& c = *corners[(top + 2) % 3];
    const std::int32_t rowA = a.vertex->screenRow;
    const std::int32_t rowB = b.vertex->screenRow;
    const std::int32_t rowC = c.vertex->screenRow;
    if (rowA == rowB && rowC - rowA <= 0) {
        return;  // all three corners on one row
    }
    const std::int32_t rows = (rowB > rowC ? rowB : rowC) - rowA;
    // Rows rowA - 1 .. rowA + rows - 2: a worker that owns none of them has nothing to do here.
    if (!target.share.ownsAnyRow(rowA - 1, rowA - 1 + rows)) {
        return;
    }
    Stage stage(target, triangle);
    if (takesAffinePath(rows, a.vertex->screenCol, b.vertex->screenCol, c.vertex->screenCol)) {
        rasteriser::rasterise<Stage, true, kLit>(stage, target, a, b, c);
    } else {
        rasteriser::rasterise<Stage, false, kLit>(stage, target, a, b, c);
    }
    stage.finish();
}

}  // namespace veldrin
