// The occluder fill and the three light fills.
#include "scene/light_fills.h"

#include <algorithm>
#include <cstring>

#include "scene/edge_walk.h"
#include "scene/light_run.h"
#include "scene/scene_fills.h"
#include "scene/scene_pixel.h"
#include "scene/span_kernels.h"
#include "shell/rounding.h"

namespace veldrin {
namespace {

// Indices into a row's stepped extras: the light coordinates u and v, then the light-space normal
// z, which only the shaded fill steps.
constexpr int kU = 0;
constexpr int kV = 1;
constexpr int kNormalZ = 2;
// Perspective light rows: exact every 32 pixels while at least 48 remain.
constexpr std::int32_t kLightBlock = 32;
// 2 to the 5th is kLightBlock, so lightBlockStep's shift divides by the block length; the two
// constants must change together.
constexpr int kLightBlockShift = 5;
// Blocks stop once fewer than 48 pixels remain, so after at least one block the stepped tail is 16
// to 47 pixels long, and kLightTailSteps is always indexed below 48. For 100 pixels: 100 → 68 →
// 36, then a tail of 36.
constexpr std::int32_t kLightBlockMinimum = 48;

// The light map under a run of a row's span: the pieces this copy of the frame draws.
void lightSpan(LightRunKernel addLightRun, SceneFrame& frame, const std::uint8_t* lightMap,
               std::uint32_t idByte, std::int32_t y, std::int32_t xl, std::int32_t count, std::uint32_t u,
               std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    // Each owned piece starts skipped pixels into the run, so u and v are advanced by skipped
    // steps. The piece then reads the same light coordinates it would have had if the whole run
    // had been drawn from xl.
    forEachOwnedPiece(frame, y, xl, count, [&](const SpanCut& cut) {
        addLightRun(frame.pixels + cut.start, cut.count, lightMap, idByte,
                    u + static_cast<std::uint32_t>(cut.skipped) * du,
                    v + static_cast<std::uint32_t>(cut.skipped) * dv, du, dv);
    });
}

// Light-space x, y, z exactly on a perspective edge at row y, from the view z.
struct LightPoint {
    // z is the view z; x, y and lz are extras 0, 1 and 2 (light-space x, y and z), blended with
    // the same edge fraction.
    float z, x, y, lz;
};

// One fraction t along the edge at row y blends both ends' view z and all three extras. u and v
// come only later, as x / lz and y / lz.
LightPoint exactLightOnEdge(const WalkEdge<0>& edge, std::int32_t y) {
    const ClipVertex& a = *edge.a;
    const ClipVertex& b = *edge.b;
    const float t = perspectiveEdgeFraction(edge, y);
    return {a.z + (b.z - a.z) * t, a.extra[0] + (b.extra[0] - a.extra[0]) * t,
            a.extra[1] + (b.extra[1] - a.extra[1]) * t, a.extra[2] + (b.extra[2] - a.extra[2]) * t};
}

// (end - start) / 32 as an arithmetic shift of the difference.
std::uint32_t lightBlockStep(std::int32_t start, std::int32_t end) {
    // The subtraction is done unsigned so it cannot overflow, then shifted as signed so negative
    // differences round down: -40 >> 5 gives -2. The result goes back to unsigned, so adding it
    // acts as a decrement.
    const auto difference =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start));
    return static_cast<std::uint32_t>(difference >> kLightBlockShift);
}

}  // namespace

void fillOccluder(std::uint8_t* lightMap, const ClipPolygon& polygon) {
    walkEdges<0>(polygon, kLightMapSize,
                 [&](std::int32_t y, const WalkEdge<0>& left, const WalkEdge<0>& right) {
                     // Columns are cut to the map here; the rows are limited by passing
                     // kLightMapSize to walkEdges.
                     const std::int32_t x0 = std::max(0, ceilFloatToInt(left.x));
                     const std::int32_t x1 = std::min(kLightMapSize, ceilFloatToInt(right.x));
                     // A span lying wholly left or right of the map, or empty, leaves x1 <= x0 and
                     // is skipped.
                     if (x1 > x0) {
                         std::memset(lightMap + y * kLightMapSize + x0, 0, static_cast<std::size_t>(x1 - x0));
                     }
                 });
}

void fillLightAffine(SceneFrame& frame, const std::uint8_t* lightMap, std::int32_t id,
                     const ClipPolygon& polygon) {
    // Only the low byte is compared, so ids that differ by a multiple of 256 light each other's
    // pixels.
    const std::uint32_t idByte = static_cast<std::uint32_t>(id) & 0xFF;
    const LightRunKernel addLightRun = sceneSpanKernels().lightRun;
    // The piece walker hands each owned piece the u, v values at its first pixel and their
    // per-pixel steps; the run kernel does the id test and the addition.
    forEachSteppedPiece<2>(frame, polygon, [&](const SpanCut& cut, const RowSteps<2>& steps) {
        addLightRun(frame.pixels + cut.start, cut.count, lightMap, idByte, steps.value[kU], steps.value[kV],
                    steps.step[kU], steps.step[kV]);
    });
}

void fillLightShaded(SceneFrame& frame, const std::uint8_t* lightMap, const std::uint8_t* lightRamp,
                     std::int32_t id, const ClipPolygon& polygon) {
    const std::uint32_t idByte = static_cast<std::uint32_t>(id) & 0xFF;
    // The shaded fill steps a third extra, the normal z, so it adds per pixel itself instead of
    // using the run kernel.
    forEachSteppedPiece<3>(frame, polygon, [&](const SpanCut& cut, const RowSteps<3>& steps) {
        std::uint32_t u = steps.value[kU];
        std::uint32_t v = steps.value[kV];
        std::uint32_t n = steps.value[kNormalZ];
        std::uint32_t* out = frame.pixels + cut.start;
        for (std::int32_t i = 0; i < cut.count; ++i) {
            if (sameSurface(out[i], idByte)) {
                const std::uint8_t level = lightMap[lightMapIndex(u, v)];
                out[i] = addShade(out[i], lightRamp[lightRampIndex(level, n)]);
            }
            // The coordinates advance even for pixels of other surfaces, so the next matching
            // pixel still reads its own place in the map.
            u += steps.step[kU];
            v += steps.step[kV];
            n += steps.step[kNormalZ];
        }
    });
}

void fillLightPerspective(SceneFrame& frame, const std::uint8_t* lightMap, std::int32_t id,
                          const ClipPolygon& polygon) {
    const LightRunKernel addLightRun = sceneSpanKernels().lightRun;
    const std::uint32_t idByte = static_cast<std::uint32_t>(id) & 0xFF;
    walkEdges<0>(
        polygon, frame.height, [&](std::int32_t y, const WalkEdge<0>& left, const WalkEdge<0>& right) {
            const float xL = left.x;
            const float xR = right.x;
            // The span starts at the first pixel column at or right of the left edge; the exact
            // points are worked out only for spans this frame copy may own.
            std::int32_t x = ceilFloatToInt(xL);
            std::int32_t count = spanLength(x, xR);
            if (count <= 0 || !spanMayBeOwned(frame, y, x, count)) {
                return;
            }
            const LightPoint l = exactLightOnEdge(left, y);
            const LightPoint r = exactLightOnEdge(right, y);
            // The first block starts from the exact light coordinates at the left edge.
            std::int32_t u = ceilFloatToInt(l.x / l.lz);
            std::int32_t v = ceilFloatToInt(l.y / l.lz);
            while (count >= kLightBlockMinimum) {
                const auto blockEnd = static_cast<float>(x + kLightBlock);
                // s is the fraction between the two edge points whose screen x is blockEnd. It
                // solves blockEnd · (l.z + s(r.z − l.z)) = xL·l.z + s(xR·r.z − xL·l.z). With equal
                // z at both ends it reduces to (blockEnd − xL) / (xR − xL).
                const float s =
                    (blockEnd * l.z - xL * l.z) / ((xR * r.z - xL * l.z) - blockEnd * (r.z - l.z));
                const float lx = l.x + s * (r.x - l.x);
                const float ly = l.y + s * (r.y - l.y);
                const float lz = l.lz + s * (r.lz - l.lz);
                const std::int32_t uEnd = ceilFloatToInt(lx / lz);
                const std::int32_t vEnd = ceilFloatToInt(ly / lz);
                // Across the block, u and v step linearly toward the exact values at blockEnd.
                lightSpan(addLightRun, frame, lightMap, idByte, y, x, kLightBlock,
                          static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v),
                          lightBlockStep(u, uEnd), lightBlockStep(v, vEnd));
                // Each block restarts from exact values, so stepping error never carries past 32
                // pixels.
                u = uEnd;
                v = vEnd;
                x += kLightBlock;
                count -= kLightBlock;
            }
            // The table holds 32 / n, so step / 32 is about 1 / count. For a tail of 36, du is
            // about (uEnd − u) / 36, ending at the right edge's exact coordinates.
            const float step = kLightTailSteps[count];
            const float uEnd = r.x / r.lz;
            const float vEnd = r.y / r.lz;
            const auto du =
                static_cast<std::uint32_t>(ceilFloatToInt((uEnd - static_cast<float>(u)) * step / 32.0f));
            const auto dv =
                static_cast<std::uint32_t>(ceilFloatToInt((vEnd - static_cast<float>(v)) * step / 32.0f));
            lightSpan(addLightRun, frame, lightMap, idByte, y, x, count, static_cast<std::uint32_t>(u),
                      static_cast<std::uint32_t>(v), du, dv);
        });
}

}  // namespace veldrin
