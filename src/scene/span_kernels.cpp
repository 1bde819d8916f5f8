// The scene's span kernels: the portable loops everywhere, sixteen pixels at a time with AVX-512 (chosen at
// run time, so that one build runs on every x86-64).
#include "scene/span_kernels.h"

#include <algorithm>

#include "scene/beam_glow.h"
#include "scene/beam_lines.h"
#include "scene/colour_tables.h"
#include "scene/light_run.h"
#include "scene/perspective_blocks.h"
#include "scene/present_rows.h"
#include "scene/scene_pixel.h"
#include "scene/texel_span.h"
#include "shell/vector_kernels.h"

namespace veldrin {
namespace {

#if defined(VELDRIN_X86_KERNELS)

// The byte lookups of the glow lines (marks by surface id, 256 entries) take the byte permutes of VBMI.
#define VELDRIN_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

constexpr int kLanes = 16;
static_assert(kBlockEndsRoom % kLanes == 0);

VELDRIN_BEGIN_AVX512_KERNELS

VELDRIN_AVX512 __m512i laneNumbers() {
    return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// start + k step in lane k, wrapping as 32-bit words do.
VELDRIN_AVX512 __m512i steppedLanes(std::uint32_t start, std::uint32_t step) {
    return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(start)),
                            _mm512_mullo_epi32(laneNumbers(), _mm512_set1_epi32(static_cast<int>(step))));
}

// The lanes of the next `remaining` pixels, all sixteen when that many remain.
VELDRIN_AVX512 __mmask16 lanesFor(std::int32_t remaining) {
    return remaining >= kLanes ? __mmask16(0xFFFF) : __mmask16((1u << remaining) - 1);
}

// sceneTexelIndex of each lane: row (v >> 8) mod 256, column (u >> 8) mod 256.
VELDRIN_AVX512 __m512i texelIndices(__m512i us, __m512i vs) {
    return _mm512_or_si512(_mm512_and_si512(vs, _mm512_set1_epi32(0xFF00)),
                           _mm512_and_si512(_mm512_srli_epi32(us, 8), _mm512_set1_epi32(0xFF)));
}

// Texel indices are only the low 16 bits of u and v, so 32-bit lanes that wrap give the same ones. Each
// texel arrives as the word at its address (the storage is padded for that), of which the first byte is
// kept.
VELDRIN_AVX512 void texelSpanSixteen(std::uint32_t* out, std::int32_t count, std::uint32_t u, std::uint32_t v,
                                     std::uint32_t du, std::uint32_t dv, std::uint32_t pixelTemplate,
                                     const std::uint8_t* texels, std::uint32_t mask) {
    __m512i us = steppedLanes(u, du);
    __m512i vs = steppedLanes(v, dv);
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * kLanes));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * kLanes));
    const __m512i lowByte = _mm512_set1_epi32(0xFF);
    const __m512i maskLanes = _mm512_set1_epi32(static_cast<int>(mask & 0xFFFF));
    const __m512i templateLanes = _mm512_set1_epi32(static_cast<int>(pixelTemplate));
    for (std::int32_t i = 0; i < count; i += kLanes) {
        const __m512i index = _mm512_and_si512(texelIndices(us, vs), maskLanes);
        const __mmask16 lanes = lanesFor(count - i);
        const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, index, texels, 1);
        const __m512i pixels = _mm512_or_si512(_mm512_and_si512(words, lowByte), templateLanes);
        _mm512_mask_storeu_epi32(out + i, lanes, pixels);
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
    }
}

// The light byte of every pixel is byte 2 of its 4; only those are stored.
VELDRIN_AVX512 void patternSpanSixteen(std::uint8_t* light, std::int32_t count, std::uint32_t u,
                                       std::uint32_t v, std::uint32_t du, std::uint32_t dv,
                                       const std::uint8_t* pattern) {
    constexpr std::uint64_t kLightBytes = 0x1111111111111111ull << (kPixelLightShift / 8);
    std::uint8_t* pixels = light - kPixelLightShift / 8;
    __m512i us = steppedLanes(u, du);
    __m512i vs = steppedLanes(v, dv);
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * kLanes));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * kLanes));
    for (std::int32_t i = 0; i < count; i += kLanes) {
        const __m512i index = texelIndices(us, vs);
        const std::int32_t remaining = count - i;
        const __mmask16 lanes = lanesFor(remaining);
        const __mmask64 bytes =
            remaining >= kLanes ? kLightBytes : kLightBytes & ((std::uint64_t{1} << (4 * remaining)) - 1);
        const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, index, pattern, 1);
        _mm512_mask_storeu_epi8(pixels + std::size_t(i) * 4, bytes,
                                _mm512_slli_epi32(words, kPixelLightShift));
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
    }
}

// The light mix of presentRowFourAtATime on 32 16-bit lanes at a time (eight pixels' channels), the light
// of each pixel spread over its four lanes by a word permute; the sum saturates at 255 as it is narrowed.
VELDRIN_AVX512 __m256i mixEight(__m256i shaded, __m512i light, __m512i lightLanes) {
    const __m512i channels = _mm512_cvtepu8_epi16(shaded);
    const __m512i lights = _mm512_permutexvar_epi16(lightLanes, light);
    const __m512i whitened =
        _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(_mm512_set1_epi16(255), channels), lights), 7);
    return _mm512_cvtusepi16_epi8(_mm512_add_epi16(channels, whitened));
}

// The lane of the light words (one per pixel, in the low word of its 32-bit lane) that each 16-bit
// channel lane of pixels first .. first + 7 takes.
VELDRIN_AVX512 __m512i lightLanesFrom(int first) {
    alignas(64) std::int16_t lanes[32];
    for (int j = 0; j < 32; ++j) {
        lanes[j] = static_cast<std::int16_t>(2 * (first + j / 4));
    }
    return _mm512_load_si512(lanes);
}

VELDRIN_AVX512 std::int32_t presentRowSixteen(const ColourTables& tables, const std::uint32_t* in,
                                              std::uint32_t* out, std::int32_t width) {
    const __m512i channelBits = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i shadePosition = _mm512_set1_epi32(0xFFFF);
    const __m512i lightByte = _mm512_set1_epi32(0xFF);
    const __m512i lowLanes = lightLanesFrom(0);
    const __m512i highLanes = lightLanesFrom(8);
    std::int32_t x = 0;
    for (; x + kLanes <= width; x += kLanes) {
        const __m512i pixels = _mm512_loadu_si512(in + x);
        // The low half of a scene pixel, [shade][index], is its shade table position.
        const __m512i shaded =
            _mm512_i32gather_epi32(_mm512_and_si512(pixels, shadePosition), tables.shade, 4);
        const __m512i light = _mm512_and_si512(_mm512_srli_epi32(pixels, kPixelLightShift), lightByte);
        if (_mm512_test_epi32_mask(light, light) == 0) {
            _mm512_storeu_si512(out + x, _mm512_and_si512(shaded, channelBits));
            continue;
        }
        const __m256i low = mixEight(_mm512_castsi512_si256(shaded), light, lowLanes);
        const __m256i high = mixEight(_mm512_extracti64x4_epi64(shaded, 1), light, highLanes);
        const __m512i mixed = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
        _mm512_storeu_si512(out + x, _mm512_and_si512(mixed, channelBits));
    }
    return x;
}

// Only the lanes whose id byte is the surface's read the map and change.
VELDRIN_AVX512 void lightRunSixteen(std::uint32_t* out, std::int32_t count, const std::uint8_t* lightMap,
                                    std::uint32_t idByte, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                                    std::uint32_t dv) {
    __m512i us = steppedLanes(u, du);
    __m512i vs = steppedLanes(v, dv);
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * kLanes));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * kLanes));
    const __m512i middle = _mm512_set1_epi32(0x8000);  // light coordinate 0 is the map's middle
    const __m512i lowByte = _mm512_set1_epi32(0xFF);
    const __m512i ids = _mm512_set1_epi32(static_cast<int>(idByte));
    for (std::int32_t i = 0; i < count; i += kLanes) {
        const __mmask16 lanes = lanesFor(count - i);
        const __m512i pixels = _mm512_maskz_loadu_epi32(lanes, out + i);
        const __mmask16 same =
            _mm512_mask_cmpeq_epi32_mask(lanes, _mm512_srli_epi32(pixels, kPixelIdShift), ids);
        if (same != 0) {
            const __m512i index = texelIndices(_mm512_xor_si512(us, middle), _mm512_xor_si512(vs, middle));
            const __m512i words =
                _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), same, index, lightMap, 1);
            const __m512i amount = _mm512_slli_epi32(_mm512_and_si512(words, lowByte), kPixelShadeShift);
            _mm512_mask_storeu_epi32(out + i, same, _mm512_add_epi8(pixels, amount));
        }
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
    }
}

// Sixteen blocks at a time: the same single-precision steps, in the same order, as the one-block loop. A
// ceiling whose value lies outside the 32-bit range (or is not a number) leaves its lanes to that loop.
VELDRIN_AVX512 void blockEndsSixteen(const PerspectiveRow& row, std::int32_t x, std::int32_t blocks,
                                     std::int32_t* uEnd, std::int32_t* vEnd) {
    const __m512 zLeft = _mm512_set1_ps(row.zLeft);
    const __m512 startTerm = _mm512_set1_ps(row.xLeft * row.zLeft);
    const __m512 denominatorBase = _mm512_set1_ps(row.xRight * row.zRight - row.xLeft * row.zLeft);
    const __m512 zRise = _mm512_set1_ps(row.zRight - row.zLeft);
    const __m512 uLeft = _mm512_set1_ps(row.uLeft);
    const __m512 uRise = _mm512_set1_ps(row.uRight - row.uLeft);
    const __m512 vLeft = _mm512_set1_ps(row.vLeft);
    const __m512 vRise = _mm512_set1_ps(row.vRight - row.vLeft);
    const __m512 lowest = _mm512_set1_ps(-2147483648.0f);
    const __m512 beyond = _mm512_set1_ps(2147483648.0f);
    const __m512i blockOffsets = _mm512_slli_epi32(laneNumbers(), 4);
    for (std::int32_t k = 0; k < blocks; k += kLanes) {
        const __mmask16 lanes = lanesFor(blocks - k);
        const __m512 blockEnd = _mm512_cvtepi32_ps(
            _mm512_add_epi32(_mm512_set1_epi32(x + kPerspectiveBlock * (k + 1)), blockOffsets));
        const __m512 s = _mm512_div_ps(_mm512_sub_ps(_mm512_mul_ps(blockEnd, zLeft), startTerm),
                                       _mm512_sub_ps(denominatorBase, _mm512_mul_ps(blockEnd, zRise)));
        const __m512 u = _mm512_add_ps(uLeft, _mm512_mul_ps(s, uRise));
        const __m512 v = _mm512_add_ps(vLeft, _mm512_mul_ps(s, vRise));
        const __mmask16 inRange =
            _mm512_cmp_ps_mask(u, lowest, _CMP_GT_OQ) & _mm512_cmp_ps_mask(u, beyond, _CMP_LT_OQ) &
            _mm512_cmp_ps_mask(v, lowest, _CMP_GT_OQ) & _mm512_cmp_ps_mask(v, beyond, _CMP_LT_OQ);
        if ((inRange & lanes) != lanes) {
            perspectiveBlockEnds(row, x + kPerspectiveBlock * k, blocks - k < kLanes ? blocks - k : kLanes,
                                 uEnd + k, vEnd + k);
            continue;
        }
        // Rounded up: truncated, then one more where the truncation lay below the value.
        const __m512i uTruncated = _mm512_cvttps_epi32(u);
        const __m512i vTruncated = _mm512_cvttps_epi32(v);
        const __mmask16 uBelow = _mm512_cmp_ps_mask(_mm512_cvtepi32_ps(uTruncated), u, _CMP_LT_OQ);
        const __mmask16 vBelow = _mm512_cmp_ps_mask(_mm512_cvtepi32_ps(vTruncated), v, _CMP_LT_OQ);
        const __m512i one = _mm512_set1_epi32(1);
        // Whole stores, into the room past the last block too: the caller reads the ends back at once, and
        // a masked store's words reach those reads only once the store has left for the cache.
        _mm512_storeu_si512(uEnd + k, _mm512_mask_add_epi32(uTruncated, uBelow, uTruncated, one));
        _mm512_storeu_si512(vEnd + k, _mm512_mask_add_epi32(vTruncated, vBelow, vTruncated, one));
    }
}

// marks[id] for the id byte at the bottom of each lane: the two halves of the 256 marks are looked up
// 128 at a time and the id's top bit picks one.
struct MarkTable {
    __m512i low0, low1, high0, high1;
};

VELDRIN_AVX512 MarkTable loadMarks(const std::uint8_t* marks) {
    return {_mm512_loadu_si512(marks), _mm512_loadu_si512(marks + 64), _mm512_loadu_si512(marks + 128),
            _mm512_loadu_si512(marks + 192)};
}

VELDRIN_AVX512 __m512i markOf(const MarkTable& table, __m512i ids) {
    const __m512i low = _mm512_permutex2var_epi8(table.low0, ids, table.low1);
    const __m512i high = _mm512_permutex2var_epi8(table.high0, ids, table.high1);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(ids), low, high);
}

// Lines along a row read and write their pixels as one run; lines down a column gather and scatter them.
// The glow column of each lane is its cross coordinate's arithmetic shift, and a column outside the
// profile (negative ones wrap to large) adds nothing, as the clamp to the profile's trailing zero does.
// The marks and the profile are taken into registers once for all the lines.
VELDRIN_AVX512 void glowLinesSixteen(std::uint8_t* frame, std::size_t pixelStride, const GlowLine* lines,
                                     std::int32_t lineCount, const std::uint8_t* glow,
                                     const std::uint8_t* marks) {
    const MarkTable table = loadMarks(marks);
    const __m512i glowTable = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(glow)));
    const __m512i lowByte = _mm512_set1_epi32(0xFF);
    const __m512i profileColumns = _mm512_set1_epi32(kBeamProfileColumns);
    const bool alongRow = pixelStride == 4;
    const __m512i offsets =
        _mm512_mullo_epi32(laneNumbers(), _mm512_set1_epi32(static_cast<int>(pixelStride)));
    for (std::int32_t l = 0; l < lineCount; ++l) {
        const GlowLine& line = lines[l];
        __m512i crosses = steppedLanes(line.cross, line.step);
        const __m512i crossStep = _mm512_set1_epi32(static_cast<int>(line.step * kLanes));
        std::uint8_t* at = frame + line.offset;
        for (std::int32_t i = 0; i < line.count; i += kLanes) {
            const __mmask16 lanes = lanesFor(line.count - i);
            const __m512i pixels =
                alongRow ? _mm512_maskz_loadu_epi32(lanes, at)
                         : _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, offsets, at, 1);
            const __m512i marked =
                _mm512_and_si512(markOf(table, _mm512_srli_epi32(pixels, kPixelIdShift)), lowByte);
            const __m512i columns = _mm512_srai_epi32(crosses, 8);
            const __mmask16 inProfile = _mm512_cmplt_epu32_mask(columns, profileColumns);
            const __m512i add =
                _mm512_maskz_and_epi32(inProfile, _mm512_shuffle_epi8(glowTable, columns), marked);
            const __m512i lit = _mm512_add_epi8(pixels, _mm512_slli_epi32(add, kPixelLightShift));
            if (alongRow) {
                _mm512_mask_storeu_epi32(at, lanes, lit);
            } else {
                _mm512_mask_i32scatter_epi32(at, lanes, offsets, lit, 1);
            }
            crosses = _mm512_add_epi32(crosses, crossStep);
            at += kLanes * pixelStride;
        }
    }
}

// Each lane's ceiling, as ceilFloatToInt gives it for a value inside the 32-bit range.
VELDRIN_AVX512 __m512i ceilings(__m512 x) {
    return _mm512_cvt_roundps_epi32(x, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}

// The lanes of `lanes` whose value lies strictly between -limit and limit (NaN does not).
VELDRIN_AVX512 __mmask16 lanesWithin(__mmask16 lanes, __m512 x, float limit) {
    const __mmask16 above = _mm512_mask_cmp_ps_mask(lanes, x, _mm512_set1_ps(-limit), _CMP_GT_OQ);
    return _mm512_mask_cmp_ps_mask(above, x, _mm512_set1_ps(limit), _CMP_LT_OQ);
}

// Sixteen lines at a time. Cross coordinates within 2^24 of 0 keep every sum of the set-up inside 32 bits,
// and profile values inside the 32-bit range convert as ceilFloatToInt does; lines with any other value (a
// strip reaching far off the screen, say) are set up one at a time, with the same results.
VELDRIN_AVX512 std::int32_t glowSetupSixteen(const BeamLineBatch& batch, const BeamLineLayout& layout,
                                             GlowLine* out) {
    constexpr float kCrossLimit = 16777216.0f;
    constexpr float kValueLimit = 2147483648.0f;
    const __m512i zero = _mm512_setzero_si512();
    std::int32_t written = 0;
    for (std::int32_t i = 0; i < batch.count; i += kLanes) {
        const __mmask16 lanes = lanesFor(batch.count - i);
        const __m512 xA = _mm512_maskz_loadu_ps(lanes, batch.sideX[0] + i);
        const __m512 xB = _mm512_maskz_loadu_ps(lanes, batch.sideX[1] + i);
        const __m512 valueA = _mm512_maskz_loadu_ps(lanes, batch.sideValue[0] + i);
        const __m512 valueB = _mm512_maskz_loadu_ps(lanes, batch.sideValue[1] + i);
        const __mmask16 aFirst = _mm512_cmp_ps_mask(xA, xB, _CMP_LE_OQ);
        const __m512 leftX = _mm512_mask_blend_ps(aFirst, xB, xA);
        const __m512 rightX = _mm512_mask_blend_ps(aFirst, xA, xB);
        const __m512 leftValue = _mm512_mask_blend_ps(aFirst, valueB, valueA);
        const __m512 rightValue = _mm512_mask_blend_ps(aFirst, valueA, valueB);
        if (lanesWithin(lanes, leftX, kCrossLimit) == lanes &&
            lanesWithin(lanes, rightX, kCrossLimit) == lanes) {
            const __m512i first = ceilings(leftX);
            const __m512i counts = _mm512_sub_epi32(ceilings(rightX), first);
            const __mmask16 spanned = _mm512_mask_cmpgt_epi32_mask(lanes, counts, zero);
            const __mmask16 inTable =
                _mm512_mask_cmplt_epi32_mask(spanned, counts, _mm512_set1_epi32(layout.reciprocalCount));
            // Lanes without a span divide by 0 here; they are left out below.
            const __m512 computed = _mm512_div_ps(_mm512_set1_ps(1.0f), _mm512_cvtepi32_ps(counts));
            const __m512 reciprocal =
                _mm512_mask_i32gather_ps(computed, inTable, counts, layout.reciprocals, 4);
            const __m512 slope = _mm512_mul_ps(_mm512_sub_ps(rightValue, leftValue), reciprocal);
            if (lanesWithin(spanned, leftValue, kValueLimit) == spanned &&
                lanesWithin(spanned, slope, kValueLimit) == spanned) {
                const __m512i step = ceilings(slope);
                const __m512i from = _mm512_max_epi32(first, zero);
                const __m512i to =
                    _mm512_min_epi32(_mm512_add_epi32(first, counts), _mm512_set1_epi32(layout.across));
                const __m512i cross = _mm512_add_epi32(
                    ceilings(leftValue), _mm512_mullo_epi32(_mm512_sub_epi32(from, first), step));
                alignas(64) std::int32_t froms[kLanes];
                alignas(64) std::int32_t pixels[kLanes];
                alignas(64) std::uint32_t crosses[kLanes];
                alignas(64) std::uint32_t steps[kLanes];
                _mm512_store_si512(froms, from);
                _mm512_store_si512(pixels, _mm512_sub_epi32(to, from));
                _mm512_store_si512(crosses, cross);
                _mm512_store_si512(steps, step);
                for (unsigned drawn = _mm512_mask_cmpgt_epi32_mask(spanned, to, from); drawn != 0;
                     drawn &= drawn - 1) {
                    const int k = __builtin_ctz(drawn);
                    out[written++] =
                        GlowLine{static_cast<std::size_t>(batch.line[i + k]) * layout.lineStride +
                                     static_cast<std::size_t>(froms[k]) * layout.pixelStride,
                                 pixels[k], crosses[k], steps[k]};
                }
                continue;
            }
        }
        written += setUpGlowLinesOf(batch, i, std::min(i + kLanes, batch.count), layout, out + written);
    }
    return written;
}

VELDRIN_END_AVX512_KERNELS

#endif

std::int32_t presentRowPortable(const ColourTables& tables, const std::uint32_t* in, std::uint32_t* out,
                                std::int32_t width) {
#if defined(__SSE2__)
    return presentRowFourAtATime(tables, in, out, width);
#else
    (void)tables, (void)in, (void)out, (void)width;
    return 0;
#endif
}

constexpr SceneSpanKernels kPortable{
    .name = "portable",
    .texelSpan = drawTexelSpan,
    .glowSetup = setUpGlowLines,
    .glowLines = addBeamGlowLines,
    .patternSpan = drawPatternSpan,
    .presentRow = presentRowPortable,
    .lightRun = addLightRun,
    .blockEnds = perspectiveBlockEnds,
};
#if defined(VELDRIN_X86_KERNELS)
constexpr SceneSpanKernels kSixteen{
    .name = "AVX-512",
    .texelSpan = texelSpanSixteen,
    .glowSetup = glowSetupSixteen,
    .glowLines = glowLinesSixteen,
    .patternSpan = patternSpanSixteen,
    .presentRow = presentRowSixteen,
    .lightRun = lightRunSixteen,
    .blockEnds = blockEndsSixteen,
};
#endif

}  // namespace

std::vector<SceneSpanKernels> runnableSceneSpanKernels() {
    std::vector<SceneSpanKernels> kernels{kPortable};
#if defined(VELDRIN_X86_KERNELS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi")) {
        kernels.push_back(kSixteen);
    }
#endif
    return kernels;
}

const SceneSpanKernels& sceneSpanKernels() {
    static const SceneSpanKernels widest = runnableSceneSpanKernels().back();
    return widest;
}

}  // namespace veldrin
