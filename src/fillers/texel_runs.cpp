// The texel run kernels: one pixel at a time everywhere, four at a time with SSE2, eight with AVX2, sixteen
// with AVX-512 (chosen at run time, so that one build runs on every x86-64).
//
// The vector kernels blend with every channel in a 16-bit lane: (8 A + h (B - A)) >> 3 is
// floor(((8 - h) A + h B) / 8) (never negative, at most 2,040), the same byte as the packed words of
// filteredTexel. The packed words also decide a top byte, which the lanes do not model: a group of pixels
// whose texels have any top byte set is done one pixel at a time.
#include "fillers/texel_runs.h"

#include "fillers/bilinear_kernel.h"
#include "fillers/texel_coordinates.h"
#include "shell/vector_kernels.h"

namespace veldrin {
namespace {

constexpr std::uint32_t kOneTexel = 1u << 16;
constexpr std::uint32_t kTopByte = 0xFF000000u;

void nearestOneByOne(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count, std::uint32_t u,
                     std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = texture[texelIndex(u, v)];
        u += du;
        v += dv;
    }
}

void filteredOneByOne(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count, std::uint32_t u,
                      std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = filteredTexel(texture, u, v);
        u += du;
        v += dv;
    }
}

// A queue through a one-run kernel, for the sets whose kernels gain nothing from seeing the runs together.
template <TexelRun kRun>
void eachQueuedRun(const std::uint32_t* texture, const RunQueue& queue) {
    for (std::int32_t i = 0; i < queue.count; ++i) {
        kRun(texture, queue.out[i], queue.length[i], queue.u[i], queue.du[i], queue.v[i], queue.dv[i]);
    }
}

#if defined(VELDRIN_X86_KERNELS)

// ---- four pixels at a time (SSE2) ----

__m128i rowBits4(__m128i v) {
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xFC00)),
                        _mm_and_si128(_mm_srli_epi32(v, 14), _mm_set1_epi32(0x000C)));
}

__m128i columnBits4(__m128i u) {
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(u, 14), _mm_set1_epi32(0x03F0)),
                        _mm_and_si128(_mm_srli_epi32(u, 16), _mm_set1_epi32(0x0003)));
}

// Page offsets are below 65,536, so each lane's low half is the whole offset.
__m128i loadFour(const std::uint32_t* texture, __m128i offsets) {
    return _mm_setr_epi32(static_cast<int>(texture[_mm_extract_epi16(offsets, 0)]),
                          static_cast<int>(texture[_mm_extract_epi16(offsets, 2)]),
                          static_cast<int>(texture[_mm_extract_epi16(offsets, 4)]),
                          static_cast<int>(texture[_mm_extract_epi16(offsets, 6)]));
}

__m128i firstFour(std::uint32_t start, std::uint32_t step) {
    return _mm_setr_epi32(static_cast<int>(start), static_cast<int>(start + step),
                          static_cast<int>(start + 2 * step), static_cast<int>(start + 3 * step));
}

// The top three fraction bits of each coordinate, in both 16-bit halves of its lane.
__m128i weights4(__m128i coordinates) {
    const __m128i k = _mm_srli_epi32(_mm_slli_epi32(coordinates, 16), 16 + kFilterWeightShift);
    return _mm_or_si128(k, _mm_slli_epi32(k, 16));
}

__m128i blend4(__m128i x, __m128i y, __m128i k) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(x, 3), _mm_mullo_epi16(_mm_sub_epi16(y, x), k)), 3);
}

// Two pixels' bilinear texels as 16-bit channel lanes, from their texels widened to 16 bits.
__m128i blendTwo4(__m128i a, __m128i b, __m128i c, __m128i d, __m128i h, __m128i w) {
    return blend4(blend4(a, b, h), blend4(c, d, h), w);
}

void nearestFour(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count, std::uint32_t u,
                 std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    std::int32_t i = 0;
    if (count >= 4) {
        const __m128i uStep = _mm_set1_epi32(static_cast<int>(du * 4));
        const __m128i vStep = _mm_set1_epi32(static_cast<int>(dv * 4));
        __m128i us = firstFour(u, du);
        __m128i vs = firstFour(v, dv);
        for (; i + 4 <= count; i += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             loadFour(texture, _mm_or_si128(rowBits4(vs), columnBits4(us))));
            us = _mm_add_epi32(us, uStep);
            vs = _mm_add_epi32(vs, vStep);
        }
        u += du * static_cast<std::uint32_t>(i);
        v += dv * static_cast<std::uint32_t>(i);
    }
    nearestOneByOne(texture, out + i, count - i, u, du, v, dv);
}

void filteredFour(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count, std::uint32_t u,
                  std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    const __m128i uStep = _mm_set1_epi32(static_cast<int>(du * 4));
    const __m128i vStep = _mm_set1_epi32(static_cast<int>(dv * 4));
    const __m128i oneTexel = _mm_set1_epi32(static_cast<int>(kOneTexel));
    const __m128i zero = _mm_setzero_si128();
    __m128i us = firstFour(u, du);
    __m128i vs = firstFour(v, dv);
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i row = rowBits4(vs);
        const __m128i nextRow = rowBits4(_mm_add_epi32(vs, oneTexel));
        const __m128i column = columnBits4(us);
        const __m128i nextColumn = columnBits4(_mm_add_epi32(us, oneTexel));
        const __m128i a = loadFour(texture, _mm_or_si128(row, column));
        const __m128i b = loadFour(texture, _mm_or_si128(row, nextColumn));
        const __m128i c = loadFour(texture, _mm_or_si128(nextRow, column));
        const __m128i d = loadFour(texture, _mm_or_si128(nextRow, nextColumn));
        const __m128i tops = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)),
                                           _mm_set1_epi32(static_cast<int>(kTopByte)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(tops, zero)) == 0xFFFF) {
            const __m128i h = weights4(us);
            const __m128i w = weights4(vs);
            const __m128i hLow = _mm_unpacklo_epi32(h, h);
            const __m128i wLow = _mm_unpacklo_epi32(w, w);
            const __m128i hHigh = _mm_unpackhi_epi32(h, h);
            const __m128i wHigh = _mm_unpackhi_epi32(w, w);
            const __m128i low = blendTwo4(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                          _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), hLow, wLow);
            const __m128i high =
                blendTwo4(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero),
                          _mm_unpackhi_epi8(d, zero), hHigh, wHigh);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
        } else {
            filteredOneByOne(texture, out + i, 4, u + du * static_cast<std::uint32_t>(i), du,
                             v + dv * static_cast<std::uint32_t>(i), dv);
        }
        us = _mm_add_epi32(us, uStep);
        vs = _mm_add_epi32(vs, vStep);
    }
    filteredOneByOne(texture, out + i, count - i, u + du * static_cast<std::uint32_t>(i), du,
                     v + dv * static_cast<std::uint32_t>(i), dv);
}

// ---- eight pixels at a time (AVX2) ----
// Helpers are functions, not lambdas: a lambda would not take its enclosing function's target.

#define VELDRIN_AVX2 __attribute__((target("avx2")))

VELDRIN_AVX2 __m256i rowBits8(__m256i v) {
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 8), _mm256_set1_epi32(0xFC00)),
                           _mm256_and_si256(_mm256_srli_epi32(v, 14), _mm256_set1_epi32(0x000C)));
}

VELDRIN_AVX2 __m256i columnBits8(__m256i u) {
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 14), _mm256_set1_epi32(0x03F0)),
                           _mm256_and_si256(_mm256_srli_epi32(u, 16), _mm256_set1_epi32(0x0003)));
}

VELDRIN_AVX2 __m256i loadEight(const std::uint32_t* texture, __m256i offsets) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), offsets, 4);
}

VELDRIN_AVX2 __m256i firstEight(std::uint32_t start, std::uint32_t step) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                            _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(step))));
}

// The first `count` (1..7) texels of a group: masked stores are microcoded on some processors, so
// the group goes to a scratch line and the words are copied.
VELDRIN_AVX2 void storeFirst(std::uint32_t* out, __m256i texels, std::int32_t count) {
    alignas(32) std::uint32_t group[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(group), texels);
    for (std::int32_t k = 0; k < count; ++k) {
        out[k] = group[k];
    }
}

// Each pixel's byte weights (8 - k, k) for every channel, as maddubs takes them beside bytes (x, y)
// interleaved: the low half of a 256-bit unpack holds pixels 0, 1 (4, 5 in the upper 128 bits), the high
// half pixels 2, 3 (6, 7).
VELDRIN_AVX2 void byteWeights8(__m256i coordinates, __m256i& low, __m256i& high) {
    const __m256i k = _mm256_srli_epi32(_mm256_slli_epi32(coordinates, 16), 16 + kFilterWeightShift);
    const __m256i pair =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(kFilterWeightOne), k), _mm256_slli_epi32(k, 8));
    const __m256i pairs = _mm256_or_si256(pair, _mm256_slli_epi32(pair, 16));
    low = _mm256_unpacklo_epi32(pairs, pairs);
    high = _mm256_unpackhi_epi32(pairs, pairs);
}

// floor(((8 - k) x + k y) / 8) per channel, from bytes x, y interleaved and their weights: at most 2,040
// before the shift, so the signed 16-bit sums never saturate.
VELDRIN_AVX2 __m256i blendBytes8(__m256i interleaved, __m256i weights) {
    return _mm256_srli_epi16(_mm256_maddubs_epi16(interleaved, weights), 3);
}

// The column blend of two row blends (16-bit lanes, each at most 255): the top in the low byte of each
// lane and the bottom in the high byte are the interleaved bytes the blend takes.
VELDRIN_AVX2 __m256i blendRows8(__m256i top, __m256i bottom, __m256i weights) {
    return blendBytes8(_mm256_or_si256(top, _mm256_slli_epi16(bottom, 8)), weights);
}

VELDRIN_AVX2 void nearestEight(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                               std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    const __m256i uStep = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i vStep = _mm256_set1_epi32(static_cast<int>(dv * 8));
    __m256i us = firstEight(u, du);
    __m256i vs = firstEight(v, dv);
    for (std::int32_t i = 0; i < count; i += 8) {
        const __m256i texels = loadEight(texture, _mm256_or_si256(rowBits8(vs), columnBits8(us)));
        if (i + 8 <= count) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
        } else {
            storeFirst(out + i, texels, count - i);
        }
        us = _mm256_add_epi32(us, uStep);
        vs = _mm256_add_epi32(vs, vStep);
    }
}

// Eight pixels' texels; false (and nothing written) when a texel has a top byte set.
VELDRIN_AVX2 bool filteredGroupOfEight(const std::uint32_t* texture, __m256i us, __m256i vs,
                                       std::uint32_t* out, std::int32_t count) {
    const __m256i oneTexel = _mm256_set1_epi32(static_cast<int>(kOneTexel));
    const __m256i row = rowBits8(vs);
    const __m256i nextRow = rowBits8(_mm256_add_epi32(vs, oneTexel));
    const __m256i column = columnBits8(us);
    const __m256i nextColumn = columnBits8(_mm256_add_epi32(us, oneTexel));
    const __m256i a = loadEight(texture, _mm256_or_si256(row, column));
    const __m256i b = loadEight(texture, _mm256_or_si256(row, nextColumn));
    const __m256i c = loadEight(texture, _mm256_or_si256(nextRow, column));
    const __m256i d = loadEight(texture, _mm256_or_si256(nextRow, nextColumn));
    const __m256i all = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    if (!_mm256_testz_si256(all, _mm256_set1_epi32(static_cast<int>(kTopByte)))) {
        return false;
    }
    __m256i hLow, hHigh, wLow, wHigh;
    byteWeights8(us, hLow, hHigh);
    byteWeights8(vs, wLow, wHigh);
    const __m256i low = blendRows8(blendBytes8(_mm256_unpacklo_epi8(a, b), hLow),
                                   blendBytes8(_mm256_unpacklo_epi8(c, d), hLow), wLow);
    const __m256i high = blendRows8(blendBytes8(_mm256_unpackhi_epi8(a, b), hHigh),
                                    blendBytes8(_mm256_unpackhi_epi8(c, d), hHigh), wHigh);
    const __m256i texels = _mm256_packus_epi16(low, high);
    if (count >= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), texels);
    } else {
        storeFirst(out, texels, count);
    }
    return true;
}

VELDRIN_AVX2 void filteredEight(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                                std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    const __m256i uStep = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i vStep = _mm256_set1_epi32(static_cast<int>(dv * 8));
    __m256i us = firstEight(u, du);
    __m256i vs = firstEight(v, dv);
    for (std::int32_t i = 0; i < count; i += 8) {
        const std::int32_t group = count - i < 8 ? count - i : 8;
        if (!filteredGroupOfEight(texture, us, vs, out + i, group)) {
            filteredOneByOne(texture, out + i, group, u + du * static_cast<std::uint32_t>(i), du,
                             v + dv * static_cast<std::uint32_t>(i), dv);
        }
        us = _mm256_add_epi32(us, uStep);
        vs = _mm256_add_epi32(vs, vStep);
    }
}

#undef VELDRIN_AVX2

// ---- sixteen pixels at a time (AVX-512 F and BW) ----
// A perspective run is at most 16 pixels: one group each. Stores of fewer lanes are masked.

#define VELDRIN_AVX512 __attribute__((target("avx512f,avx512bw")))
// The one-run kernels, also inlined into their queue kernels.
#define VELDRIN_AVX512_RUN __attribute__((target("avx512f,avx512bw"), always_inline)) inline

VELDRIN_BEGIN_AVX512_KERNELS

VELDRIN_AVX512 __m512i rowBits16(__m512i v) {
    return _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(v, 8), _mm512_set1_epi32(0xFC00)),
                           _mm512_and_si512(_mm512_srli_epi32(v, 14), _mm512_set1_epi32(0x000C)));
}

VELDRIN_AVX512 __m512i columnBits16(__m512i u) {
    return _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(u, 14), _mm512_set1_epi32(0x03F0)),
                           _mm512_and_si512(_mm512_srli_epi32(u, 16), _mm512_set1_epi32(0x0003)));
}

// The texels at the first `lanes` offsets (the other lanes zero). A gather costs about one load per lane
// whether or not the lane is wanted, and most runs are short (the last run of a span, the lit fillers'
// spans of a few pixels), so four or eight lanes are gathered where they are enough.
VELDRIN_AVX512 __m512i loadTexels(const std::uint32_t* texture, __m512i offsets, std::int32_t lanes) {
    const auto* base = reinterpret_cast<const int*>(texture);
    if (lanes <= 4) {
        return _mm512_zextsi128_si512(_mm_i32gather_epi32(base, _mm512_castsi512_si128(offsets), 4));
    }
    if (lanes <= 8) {
        return _mm512_zextsi256_si512(_mm256_i32gather_epi32(base, _mm512_castsi512_si256(offsets), 4));
    }
    return _mm512_i32gather_epi32(offsets, texture, 4);
}

VELDRIN_AVX512 __m512i firstSixteen(std::uint32_t start, std::uint32_t step) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(start)),
                            _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(step))));
}

VELDRIN_AVX512 void storeSixteen(std::uint32_t* out, __m512i texels, std::int32_t count) {
    if (count >= 16) {
        _mm512_storeu_si512(out, texels);
    } else {
        _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << count) - 1), texels);
    }
}

VELDRIN_AVX512 void byteWeights16(__m512i coordinates, __m512i& low, __m512i& high) {
    const __m512i k = _mm512_srli_epi32(_mm512_slli_epi32(coordinates, 16), 16 + kFilterWeightShift);
    const __m512i pair =
        _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(kFilterWeightOne), k), _mm512_slli_epi32(k, 8));
    const __m512i pairs = _mm512_or_si512(pair, _mm512_slli_epi32(pair, 16));
    low = _mm512_unpacklo_epi32(pairs, pairs);
    high = _mm512_unpackhi_epi32(pairs, pairs);
}

VELDRIN_AVX512 __m512i blendBytes16(__m512i interleaved, __m512i weights) {
    return _mm512_srli_epi16(_mm512_maddubs_epi16(interleaved, weights), 3);
}

VELDRIN_AVX512 __m512i blendRows16(__m512i top, __m512i bottom, __m512i weights) {
    return blendBytes16(_mm512_or_si512(top, _mm512_slli_epi16(bottom, 8)), weights);
}

VELDRIN_AVX512_RUN void nearestSixteen(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                                       std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * 16));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * 16));
    __m512i us = firstSixteen(u, du);
    __m512i vs = firstSixteen(v, dv);
    for (std::int32_t i = 0; i < count; i += 16) {
        storeSixteen(out + i,
                     loadTexels(texture, _mm512_or_si512(rowBits16(vs), columnBits16(us)), count - i),
                     count - i);
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
    }
}

// Sixteen pixels' bilinear texels from their four texels A, B (right), C (below) and D. The unpacks and
// the pack work within 128-bit quarters, four pixels each, as in the AVX2 group.
VELDRIN_AVX512_RUN __m512i bilinearSixteen(__m512i a, __m512i b, __m512i c, __m512i d, __m512i us,
                                           __m512i vs) {
    __m512i hLow, hHigh, wLow, wHigh;
    byteWeights16(us, hLow, hHigh);
    byteWeights16(vs, wLow, wHigh);
    const __m512i low = blendRows16(blendBytes16(_mm512_unpacklo_epi8(a, b), hLow),
                                    blendBytes16(_mm512_unpacklo_epi8(c, d), hLow), wLow);
    const __m512i high = blendRows16(blendBytes16(_mm512_unpackhi_epi8(a, b), hHigh),
                                     blendBytes16(_mm512_unpackhi_epi8(c, d), hHigh), wHigh);
    return _mm512_packus_epi16(low, high);
}

// Sixteen pixels' texels (the first `count` stored); false, and nothing written, when a texel has a top
// byte set.
VELDRIN_AVX512_RUN bool filteredGroupOfSixteen(const std::uint32_t* texture, __m512i us, __m512i vs,
                                               std::uint32_t* out, std::int32_t count) {
    const __m512i oneTexel = _mm512_set1_epi32(static_cast<int>(kOneTexel));
    const __m512i row = rowBits16(vs);
    const __m512i nextRow = rowBits16(_mm512_add_epi32(vs, oneTexel));
    const __m512i column = columnBits16(us);
    const __m512i nextColumn = columnBits16(_mm512_add_epi32(us, oneTexel));
    const __m512i a = loadTexels(texture, _mm512_or_si512(row, column), count);
    const __m512i b = loadTexels(texture, _mm512_or_si512(row, nextColumn), count);
    const __m512i c = loadTexels(texture, _mm512_or_si512(nextRow, column), count);
    const __m512i d = loadTexels(texture, _mm512_or_si512(nextRow, nextColumn), count);
    const __m512i all = _mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(c, d));
    if (_mm512_test_epi32_mask(all, _mm512_set1_epi32(static_cast<int>(kTopByte))) != 0) {
        return false;
    }
    storeSixteen(out, bilinearSixteen(a, b, c, d, us, vs), count);
    return true;
}

VELDRIN_AVX512_RUN void filteredSixteen(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                                        std::uint32_t u, std::uint32_t du, std::uint32_t v,
                                        std::uint32_t dv) {
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * 16));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * 16));
    __m512i us = firstSixteen(u, du);
    __m512i vs = firstSixteen(v, dv);
    for (std::int32_t i = 0; i < count; i += 16) {
        const std::int32_t group = count - i < 16 ? count - i : 16;
        if (!filteredGroupOfSixteen(texture, us, vs, out + i, group)) {
            filteredOneByOne(texture, out + i, group, u + du * static_cast<std::uint32_t>(i), du,
                             v + dv * static_cast<std::uint32_t>(i), dv);
        }
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
    }
}

// The texel pairs at the first `lanes` (1..8) of eight offsets, the others zero. Short runs gather only the
// pairs they need, as loadTexels does.
VELDRIN_AVX512 __m512i loadPairHalf(const std::uint64_t* pairs, __m256i offsets, std::int32_t lanes) {
    const auto* base = reinterpret_cast<const long long*>(pairs);
    if (lanes <= 4) {
        return _mm512_zextsi256_si512(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(offsets), 8));
    }
    return _mm512_i32gather_epi64(offsets, base, 8);
}

// Sixteen pixels' bilinear texels from texel pairs, the first `firstLanes` (1..8) of lanes 0..7 and the
// first `secondLanes` (0..8) of lanes 8..15 wanted: the top and the bottom row's pairs, split into the four
// texels of each pixel by two-source permutes, then the same blend as from the page. A page that takes
// pairs has no top bytes, so no group falls back to one pixel at a time.
VELDRIN_AVX512_RUN __m512i filteredPairsGroup(const std::uint64_t* pairs, __m512i us, __m512i vs,
                                              std::int32_t firstLanes, std::int32_t secondLanes) {
    const __m512i oneTexel = _mm512_set1_epi32(static_cast<int>(kOneTexel));
    const __m512i firsts = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i seconds = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512i column = columnBits16(us);
    const __m512i top = _mm512_or_si512(rowBits16(vs), column);
    const __m512i bottom = _mm512_or_si512(rowBits16(_mm512_add_epi32(vs, oneTexel)), column);
    const __m512i topLow = loadPairHalf(pairs, _mm512_castsi512_si256(top), firstLanes);
    const __m512i bottomLow = loadPairHalf(pairs, _mm512_castsi512_si256(bottom), firstLanes);
    __m512i topHigh = _mm512_setzero_si512();
    __m512i bottomHigh = _mm512_setzero_si512();
    if (secondLanes > 0) {
        topHigh = loadPairHalf(pairs, _mm512_extracti64x4_epi64(top, 1), secondLanes);
        bottomHigh = loadPairHalf(pairs, _mm512_extracti64x4_epi64(bottom, 1), secondLanes);
    }
    const __m512i a = _mm512_permutex2var_epi32(topLow, firsts, topHigh);
    const __m512i b = _mm512_permutex2var_epi32(topLow, seconds, topHigh);
    const __m512i c = _mm512_permutex2var_epi32(bottomLow, firsts, bottomHigh);
    const __m512i d = _mm512_permutex2var_epi32(bottomLow, seconds, bottomHigh);
    return bilinearSixteen(a, b, c, d, us, vs);
}

// Sixteen pixels at a time from texel pairs.
VELDRIN_AVX512_RUN void filteredPairsSixteen(const std::uint64_t* pairs, std::uint32_t* out,
                                             std::int32_t count, std::uint32_t u, std::uint32_t du,
                                             std::uint32_t v, std::uint32_t dv) {
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * 16));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * 16));
    __m512i us = firstSixteen(u, du);
    __m512i vs = firstSixteen(v, dv);
    for (std::int32_t i = 0; i < count; i += 16) {
        const std::int32_t group = count - i < 16 ? count - i : 16;
        const std::int32_t firstLanes = group < 8 ? group : 8;
        storeSixteen(out + i, filteredPairsGroup(pairs, us, vs, firstLanes, group - firstLanes), group);
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
    }
}

// The modulation as the SSE2 combination does it, on 32 channels at a time: floor(p / 255) is
// (p x 0x8081) >> 23 for every 16-bit product p.
VELDRIN_AVX512 __m512i modulateChannels(__m512i levels, __m512i channels) {
    const __m512i product = _mm512_mullo_epi16(levels, channels);
    return _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Up to sixteen pixels' modulated texels from their coordinates and light levels (8.8) in lanes, `lanes`
// of them wanted.
VELDRIN_AVX512_RUN __m512i modulatedGroup(const std::uint32_t* texture, __m512i us, __m512i vs, __m512i red,
                                          __m512i green, __m512i blue, std::int32_t lanes) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i texels = loadTexels(texture, _mm512_or_si512(rowBits16(vs), columnBits16(us)), lanes);
    // The light word red << 16 | green << 8 | blue, each the integer part of its level.
    const __m512i light = _mm512_or_si512(
        _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi32(red, 8), _mm512_set1_epi32(0xFF0000)),
                        _mm512_and_si512(green, _mm512_set1_epi32(0xFF00))),
        _mm512_and_si512(_mm512_srli_epi32(blue, 8), _mm512_set1_epi32(0xFF)));
    const __m512i low =
        modulateChannels(_mm512_unpacklo_epi8(light, zero), _mm512_unpacklo_epi8(texels, zero));
    const __m512i high =
        modulateChannels(_mm512_unpackhi_epi8(light, zero), _mm512_unpackhi_epi8(texels, zero));
    return _mm512_and_si512(_mm512_packus_epi16(low, high), _mm512_set1_epi32(0x00FFFFFF));
}

VELDRIN_AVX512_RUN void modulatedSixteen(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                                         std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv,
                                         const std::uint32_t* shades, const std::uint32_t* gradients) {
    const __m512i uStep = _mm512_set1_epi32(static_cast<int>(du * 16));
    const __m512i vStep = _mm512_set1_epi32(static_cast<int>(dv * 16));
    __m512i us = firstSixteen(u, du);
    __m512i vs = firstSixteen(v, dv);
    // The three levels in 8.8, lane k at the start + k x gradient.
    __m512i red = firstSixteen(shades[0], gradients[0]);
    __m512i green = firstSixteen(shades[1], gradients[1]);
    __m512i blue = firstSixteen(shades[2], gradients[2]);
    const __m512i redStep = _mm512_set1_epi32(static_cast<int>(gradients[0] * 16));
    const __m512i greenStep = _mm512_set1_epi32(static_cast<int>(gradients[1] * 16));
    const __m512i blueStep = _mm512_set1_epi32(static_cast<int>(gradients[2] * 16));
    for (std::int32_t i = 0; i < count; i += 16) {
        storeSixteen(out + i, modulatedGroup(texture, us, vs, red, green, blue, count - i), count - i);
        us = _mm512_add_epi32(us, uStep);
        vs = _mm512_add_epi32(vs, vStep);
        red = _mm512_add_epi32(red, redStep);
        green = _mm512_add_epi32(green, greenStep);
        blue = _mm512_add_epi32(blue, blueStep);
    }
}

// Runs of at most this many pixels go through the queue kernels two at a time, one in each half of the lanes:
// most lit runs are that short, and half-empty vectors cost as much as full ones.
constexpr std::int32_t kShortRun = 8;

// The lanes of two short runs: lanes 0..7 from the first run's start by its step, lanes 8..15 from the
// second's (the values firstSixteen gives each run in its first eight lanes).
VELDRIN_AVX512 __m512i twoShortRuns(std::uint32_t first, std::uint32_t firstStep, std::uint32_t second,
                                    std::uint32_t secondStep) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const __m512i start = _mm512_inserti64x4(_mm512_set1_epi32(static_cast<int>(first)),
                                             _mm256_set1_epi32(static_cast<int>(second)), 1);
    const __m512i step = _mm512_inserti64x4(_mm512_set1_epi32(static_cast<int>(firstStep)),
                                            _mm256_set1_epi32(static_cast<int>(secondStep)), 1);
    return _mm512_add_epi32(start, _mm512_mullo_epi32(lane, step));
}

// Lanes 0 .. firstCount - 1 to `first`, lanes 8 .. 8 + secondCount - 1 to `second`.
VELDRIN_AVX512 void storeTwoShortRuns(std::uint32_t* first, std::int32_t firstCount, std::uint32_t* second,
                                      std::int32_t secondCount, __m512i pixels) {
    _mm512_mask_storeu_epi32(first, static_cast<__mmask16>((1u << firstCount) - 1), pixels);
    _mm512_mask_storeu_epi32(second, static_cast<__mmask16>((1u << secondCount) - 1),
                             _mm512_shuffle_i64x2(pixels, pixels, _MM_SHUFFLE(3, 2, 3, 2)));
}

// Whether queued run i and the one after it are both short, to go through a kernel as one group.
bool twoShortRunsAt(const RunQueue& queue, std::int32_t i) {
    return i + 1 < queue.count && queue.length[i] <= kShortRun && queue.length[i + 1] <= kShortRun;
}

// Queued runs i and i + 1, both short, as one group.
VELDRIN_AVX512_RUN void modulatedTwoShortRuns(const std::uint32_t* texture, const RunQueue& queue,
                                              std::int32_t i, const std::uint32_t* gradients) {
    const std::int32_t j = i + 1;
    const __m512i pixels =
        modulatedGroup(texture, twoShortRuns(queue.u[i], queue.du[i], queue.u[j], queue.du[j]),
                       twoShortRuns(queue.v[i], queue.dv[i], queue.v[j], queue.dv[j]),
                       twoShortRuns(queue.red[i], gradients[0], queue.red[j], gradients[0]),
                       twoShortRuns(queue.green[i], gradients[1], queue.green[j], gradients[1]),
                       twoShortRuns(queue.blue[i], gradients[2], queue.blue[j], gradients[2]), 16);
    storeTwoShortRuns(queue.out[i], queue.length[i], queue.out[j], queue.length[j], pixels);
}

// Queued runs i and i + 1, both short, as one group.
VELDRIN_AVX512_RUN void filteredPairsTwoShortRuns(const std::uint64_t* pairs, const RunQueue& queue,
                                                  std::int32_t i) {
    const std::int32_t j = i + 1;
    const __m512i pixels = filteredPairsGroup(
        pairs, twoShortRuns(queue.u[i], queue.du[i], queue.u[j], queue.du[j]),
        twoShortRuns(queue.v[i], queue.dv[i], queue.v[j], queue.dv[j]), queue.length[i], queue.length[j]);
    storeTwoShortRuns(queue.out[i], queue.length[i], queue.out[j], queue.length[j], pixels);
}

VELDRIN_AVX512 void queuedNearestSixteen(const std::uint32_t* texture, const RunQueue& queue) {
    for (std::int32_t i = 0; i < queue.count; ++i) {
        nearestSixteen(texture, queue.out[i], queue.length[i], queue.u[i], queue.du[i], queue.v[i],
                       queue.dv[i]);
    }
}

VELDRIN_AVX512 void queuedFilteredSixteen(const std::uint32_t* texture, const RunQueue& queue) {
    for (std::int32_t i = 0; i < queue.count; ++i) {
        filteredSixteen(texture, queue.out[i], queue.length[i], queue.u[i], queue.du[i], queue.v[i],
                        queue.dv[i]);
    }
}

VELDRIN_AVX512 void queuedFilteredPairsSixteen(const std::uint64_t* pairs, const RunQueue& queue) {
    for (std::int32_t i = 0; i < queue.count;) {
        if (twoShortRunsAt(queue, i)) {
            filteredPairsTwoShortRuns(pairs, queue, i);
            i += 2;
            continue;
        }
        filteredPairsSixteen(pairs, queue.out[i], queue.length[i], queue.u[i], queue.du[i], queue.v[i],
                             queue.dv[i]);
        ++i;
    }
}

VELDRIN_AVX512 void queuedModulatedSixteen(const std::uint32_t* texture, const RunQueue& queue,
                                           const std::uint32_t* gradients) {
    for (std::int32_t i = 0; i < queue.count;) {
        if (twoShortRunsAt(queue, i)) {
            modulatedTwoShortRuns(texture, queue, i, gradients);
            i += 2;
            continue;
        }
        const std::uint32_t shades[3] = {queue.red[i], queue.green[i], queue.blue[i]};
        modulatedSixteen(texture, queue.out[i], queue.length[i], queue.u[i], queue.du[i], queue.v[i],
                         queue.dv[i], shades, gradients);
        ++i;
    }
}

VELDRIN_END_AVX512_KERNELS

#undef VELDRIN_AVX512_RUN
#undef VELDRIN_AVX512

#endif  // VELDRIN_X86_KERNELS

constexpr TexelRunKernels kOneByOne{.name = "one texel at a time",
                                    .nearest = nearestOneByOne,
                                    .filtered = filteredOneByOne,
                                    .queuedNearest = eachQueuedRun<nearestOneByOne>,
                                    .queuedFiltered = eachQueuedRun<filteredOneByOne>};
#if defined(VELDRIN_X86_KERNELS)
constexpr TexelRunKernels kFour{.name = "four texels at a time (SSE2)",
                                .nearest = nearestFour,
                                .filtered = filteredFour,
                                .queuedNearest = eachQueuedRun<nearestFour>,
                                .queuedFiltered = eachQueuedRun<filteredFour>};
constexpr TexelRunKernels kEight{.name = "eight texels at a time (AVX2)",
                                 .nearest = nearestEight,
                                 .filtered = filteredEight,
                                 .queuedNearest = eachQueuedRun<nearestEight>,
                                 .queuedFiltered = eachQueuedRun<filteredEight>};
constexpr TexelRunKernels kSixteen{
    .name = "sixteen texels at a time (AVX-512)",
    .nearest = nearestSixteen,
    .filtered = filteredSixteen,
    .modulated = modulatedSixteen,
    .filteredPairs = filteredPairsSixteen,
    .queuedNearest = queuedNearestSixteen,
    .queuedFiltered = queuedFilteredSixteen,
    .queuedModulated = queuedModulatedSixteen,
    .queuedFilteredPairs = queuedFilteredPairsSixteen,
};
#endif

}  // namespace

std::vector<TexelRunKernels> runnableTexelRunKernels() {
    std::vector<TexelRunKernels> kernels{kOneByOne};
#if defined(VELDRIN_X86_KERNELS)
    kernels.push_back(kFour);  // every x86-64 has SSE2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back(kEight);
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        kernels.push_back(kSixteen);
    }
#endif
    return kernels;
}

const TexelRunKernels& texelRunKernels() {
    static const TexelRunKernels widest = runnableTexelRunKernels().back();
    return widest;
}

}  // namespace veldrin
