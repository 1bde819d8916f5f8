// The affine, perspective and light-volume fills.
#include "scene/scene_fills.h"

#include <algorithm>

#include "scene/edge_walk.h"
#include "scene/perspective_blocks.h"
#include "scene/scene_pixel.h"
#include "scene/span_kernels.h"
#include "scene/texel_span.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

// Indices of u and v among a vertex's extras and a stepped row's fields; every fill here steps
// exactly these two.
constexpr int kU = 0;
constexpr int kV = 1;
// Perspective rows: exact every block of 16 pixels while at least 24 remain.
constexpr int kPerspectiveBlockShift = 4;
// blockStep divides by the block length with a shift, so the shift and the 16-pixel block must
// agree.
static_assert(kPerspectiveBlock == 1 << kPerspectiveBlockShift);
// Block ends worked out together, at most this many at a time.
constexpr std::int32_t kBlockEndsAtOnce = 32;
static_assert(kBlockEndsAtOnce % kBlockEndsRoom == 0);

// Writes `count` textured pixels from frame position `start` of a span whose first pixel
// (skipped pixels before it included) had coordinates u, v.
void drawTexels(TexelSpanKernel texelSpan, SceneFrame& frame, std::int32_t y, std::int32_t xl,
                std::int32_t count, std::uint32_t u, std::uint32_t v, std::uint32_t du, std::uint32_t dv,
                std::uint32_t pixelTemplate, const Material& material) {
    // Each owned piece begins cut.skipped pixels into the span, so u and v are advanced by that
    // many steps with 32-bit wrap; for example, skipped 3 with du 0x180 starts the piece at u +
    // 0x480.
    forEachOwnedPiece(frame, y, xl, count, [&](const SpanCut& cut) {
        texelSpan(frame.pixels + cut.start, cut.count, u + static_cast<std::uint32_t>(cut.skipped) * du,
                  v + static_cast<std::uint32_t>(cut.skipped) * dv, du, dv, pixelTemplate, material.texels,
                  material.mask);
    });
}

// (end - start) / 16 as an arithmetic shift of the wrapping difference, low 16 bits kept.
std::uint32_t blockStep(std::int32_t start, std::int32_t end) {
    // The subtraction is done unsigned so it wraps instead of overflowing, and the signed shift
    // then rounds toward minus infinity. For start 0x100 and end 0, the difference is -256, giving
    // -16, kept as 0xFFF0; adding that to u moves its low 16 bits back by 16 per pixel.
    const auto difference =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start));
    return static_cast<std::uint32_t>(difference >> kPerspectiveBlockShift) & 0xFFFF;
}

// The exact value of a perspective edge's z and extras at row y.
struct EdgePoint {
    float z, u, v;
};

// Uses one fraction for all three values, so z, u and v are interpolated at the same point along
// the edge.
EdgePoint exactOnEdge(const WalkEdge<0>& edge, std::int32_t y) {
    const ClipVertex& a = *edge.a;
    const ClipVertex& b = *edge.b;
    const float t = perspectiveEdgeFraction(edge, y);
    return {a.z + (b.z - a.z) * t, a.extra[kU] + (b.extra[kU] - a.extra[kU]) * t,
            a.extra[kV] + (b.extra[kV] - a.extra[kV]) * t};
}

}  // namespace

// Uses one u and v step per row, computed from the walked edge fields. The result is whether any
// row had a span, not whether a pixel was written.
bool fillAffine(SceneFrame& frame, std::uint32_t pixelTemplate, const Material& material,
                const ClipPolygon& polygon) {
    const TexelSpanKernel texelSpan = sceneSpanKernels().texelSpan;
    return forEachSteppedPiece<2>(frame, polygon, [&](const SpanCut& cut, const RowSteps<2>& steps) {
        texelSpan(frame.pixels + cut.start, cut.count, steps.value[kU], steps.value[kV], steps.step[kU],
                  steps.step[kV], pixelTemplate, material.texels, material.mask);
    });
}

// Each row gets exact u and v at both ends. The row is then drawn in 16-pixel blocks whose exact
// ends come from the blockEnds kernel, stepping linearly inside each block, and the remaining tail
// is stepped linearly to the exact right end.
bool fillPerspective(SceneFrame& frame, std::uint32_t pixelTemplate, const Material& material,
                     const ClipPolygon& polygon) {
    const TexelSpanKernel texelSpan = sceneSpanKernels().texelSpan;
    const BlockEndsKernel blockEnds = sceneSpanKernels().blockEnds;
    bool wrote = false;
    walkEdges<0>(
        polygon, frame.height, [&](std::int32_t y, const WalkEdge<0>& left, const WalkEdge<0>& right) {
            const float xL = left.x;
            const float xR = right.x;
            // Once a row had a span the polygon counts as drawn; rows of other workers then need no more.
            if (wrote && spanStaysOnAnothersRow(frame, y, xL, xR)) {
                return;
            }
            std::int32_t x = ceilFloatToInt(xL);
            std::int32_t count = spanLength(x, xR);
            if (count <= 0) {
                return;
            }
            // This is set before the ownership test, so a face whose pixels all belong to other
            // workers still counts as drawn.
            wrote = true;
            if (!spanMayBeOwned(frame, y, x, count)) {
                return;
            }
            const EdgePoint l = exactOnEdge(left, y);
            const EdgePoint r = exactOnEdge(right, y);
            std::int32_t u = ceilFloatToInt(l.u);
            std::int32_t v = ceilFloatToInt(l.v);
            // A span that lies wholly inside the frame (nearly all do) needs no cut per block.
            const std::int64_t spanStart = std::int64_t{y} * frame.width + x;
            const bool inside = frame.share.ownsEverything()
                                    ? spanStart >= 0 && spanStart + count <= frame.frameSize
                                    : spanOnOwnedRow(frame, y, x, count);
            std::uint32_t* const rowStart = inside ? frame.pixels + (spanStart - x) : nullptr;
            const PerspectiveRow row{xL, xR, l.z, r.z, l.u, r.u, l.v, r.v};
            std::int32_t uEnds[kBlockEndsAtOnce];
            std::int32_t vEnds[kBlockEndsAtOnce];
            // Here blocks = (count - 24) / 16 + 1, which leaves a tail of 8 to 23 pixels. For
            // example, count 50 gives 2 blocks and an 18-pixel tail, and count 24 gives 1 block
            // and an 8-pixel tail. When the batch is capped at 32 blocks, the loop runs again.
            while (count >= kPerspectiveMinimum) {
                const std::int32_t blocks =
                    std::min((count - kPerspectiveMinimum) / kPerspectiveBlock + 1, kBlockEndsAtOnce);
                blockEnds(row, x, blocks, uEnds, vEnds);
                for (std::int32_t k = 0; k < blocks; ++k) {
                    const std::uint32_t du = blockStep(u, uEnds[k]);
                    const std::uint32_t dv = blockStep(v, vEnds[k]);
                    if (inside) {
                        texelSpan(rowStart + x, kPerspectiveBlock, static_cast<std::uint32_t>(u),
                                  static_cast<std::uint32_t>(v), du, dv, pixelTemplate, material.texels,
                                  material.mask);
                    } else {
                        drawTexels(texelSpan, frame, y, x, kPerspectiveBlock, static_cast<std::uint32_t>(u),
                                   static_cast<std::uint32_t>(v), du, dv, pixelTemplate, material);
                    }
                    // The next block starts from this block's exact end, so rounding in the steps
                    // does not build up across blocks.
                    u = uEnds[k];
                    v = vEnds[k];
                    x += kPerspectiveBlock;
                    count -= kPerspectiveBlock;
                }
            }
            // The tail is never empty here: it is at least 8 after blocks, or the whole count of
            // at least 1. Its steps round up, as rowSteps does.
            const float reciprocal = reciprocalOf(frame, count);
            const auto du =
                static_cast<std::uint32_t>(ceilFloatToInt((r.u - static_cast<float>(u)) * reciprocal));
            const auto dv =
                static_cast<std::uint32_t>(ceilFloatToInt((r.v - static_cast<float>(v)) * reciprocal));
            if (inside) {
                texelSpan(rowStart + x, count, static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v),
                          du, dv, pixelTemplate, material.texels, material.mask);
            } else {
                drawTexels(texelSpan, frame, y, x, count, static_cast<std::uint32_t>(u),
                           static_cast<std::uint32_t>(v), du, dv, pixelTemplate, material);
            }
        });
    return wrote;
}

// Writes only byte kPixelLightShift / 8 of each 4-byte pixel, leaving the other bytes of the pixel
// as they were. Unlike the texture fills, it does not report whether a span was drawn.
void fillLightVolume(SceneFrame& frame, const std::uint8_t* pattern, const ClipPolygon& polygon) {
    const PatternSpanKernel patternSpan = sceneSpanKernels().patternSpan;
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.pixels);
    forEachSteppedPiece<2>(frame, polygon, [&](const SpanCut& cut, const RowSteps<2>& steps) {
        patternSpan(bytes + std::size_t(cut.start) * 4 + (kPixelLightShift / 8), cut.count, steps.value[kU],
                    steps.value[kV], steps.step[kU], steps.step[kV], pattern);
    });
}

}  // namespace veldrin
