// The filtered fillers' texel kernel: four texels blended with 3-bit weights in packed integer arithmetic.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fillers/texel_coordinates.h"

namespace veldrin {

// Weights are the top three bits of a 16-bit coordinate fraction: k / 8, k = 0..7.
inline constexpr std::uint32_t kFilterWeightShift = 13;
inline constexpr std::uint32_t kFilterWeightOne = 8;

// Blends two pixels with weight k / 8 for the second, every channel rounded down, on whole words:
// the high five bits and the low three bits of each byte are blended apart so that no sum crosses into
// its neighbour byte, then the low sum's whole eighths are added to the high sum. The result is the
// blended pixel shifted left by 3 (its top byte loses its upper bits). (8 - k) x X + k x Y is formed as
// 8 X + k (Y - X): modulo 2^32 the same sum, with one multiplication.
inline constexpr std::uint32_t filterRowBlend(std::uint32_t x, std::uint32_t y, std::uint32_t k) {
    constexpr std::uint32_t kHigh = 0xF8F8F8F8u;  // [hhhhh000] per byte
    constexpr std::uint32_t kLow = 0x07070707u;   // [00000lll] per byte
    const std::uint32_t xHigh = x & kHigh;
    const std::uint32_t xLow = x & kLow;
    const std::uint32_t high = xHigh * kFilterWeightOne + ((y & kHigh) - xHigh) * k;
    const std::uint32_t low = xLow * kFilterWeightOne + ((y & kLow) - xLow) * k;
    return high + (low & kHigh);
}

// The same blend on two row blends (pixels already shifted left by 3): each channel's high five bits sit
// in bits 6..7 of its byte and 0..2 of the next, its low three bits in bits 3..5. The result is the final
// pixel shifted left by 6.
inline constexpr std::uint32_t filterColumnBlend(std::uint32_t x, std::uint32_t y, std::uint32_t k) {
    constexpr std::uint32_t kHigh = 0xC7C7C7C7u;  // [hh000hhh] per byte
    constexpr std::uint32_t kLow = 0x38383838u;   // [00lll000] per byte
    const std::uint32_t xHigh = x & kHigh;
    const std::uint32_t xLow = x & kLow;
    const std::uint32_t high = xHigh * kFilterWeightOne + ((y & kHigh) - xHigh) * k;
    const std::uint32_t low = xLow * kFilterWeightOne + ((y & kLow) - xLow) * k;
    return high + (low & kHigh);
}

// The bilinear texel at 16.16 coordinates (u, v): A at (column, row), B right of it, C below it, D
// diagonal, neighbours wrapping at 256. Each colour byte is
//   floor(((8 - w) x floor(((8 - h) A + h B) / 8) + w x floor(((8 - h) C + h D) / 8)) / 8)
// with h and w the top three fraction bits of u and v; the top byte is 0 when the texels' top bytes are.
inline std::uint32_t filteredTexel(const std::uint32_t* texture, std::uint32_t u, std::uint32_t v) {
    const std::uint32_t rowOffset = (v >> 8) & 0xFF00u;
    const std::uint32_t nextRowOffset = (rowOffset + 0x100u) & 0xFF00u;
    const std::uint32_t column = (u >> 16) & 0xFFu;
    const std::uint32_t nextColumn = (column + 1) & 0xFFu;
    const std::uint32_t h = (u & 0xFFFFu) >> kFilterWeightShift;
    const std::uint32_t w = (v & 0xFFFFu) >> kFilterWeightShift;
    const std::uint32_t top = filterRowBlend(texture[rowOffset | column], texture[rowOffset | nextColumn], h);
    const std::uint32_t bottom =
        filterRowBlend(texture[nextRowOffset | column], texture[nextRowOffset | nextColumn], h);
    return filterColumnBlend(top, bottom, w) >> 6;
}

// Bilinear texels for `count` pixels from (u, v) stepping by (du, dv), into out.
//
// Four pixels at a time with every channel in a 16-bit lane: (8 A + h (B - A)) >> 3 is
// floor(((8 - h) A + h B) / 8) (never negative, at most 2,040), so each byte is the floor formula that the
// packed words give too. The packed words also decide a top byte, which the lanes do not model: four pixels
// whose texels have any top byte set take the packed form. The tests compare the two in every bit.
inline void filteredTexelRun(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                             std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i rowMask = _mm_set1_epi32(0xFF00);
    const __m128i nextRow = _mm_set1_epi32(0x100);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i uStep = _mm_set1_epi32(static_cast<int>(du * 4));
    const __m128i vStep = _mm_set1_epi32(static_cast<int>(dv * 4));
    __m128i us = _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + du), static_cast<int>(u + 2 * du),
                                static_cast<int>(u + 3 * du));
    __m128i vs = _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + dv), static_cast<int>(v + 2 * dv),
                                static_cast<int>(v + 3 * dv));
    // Four texels, one per pixel, from four indices in the low halves of 32-bit lanes.
    auto gather = [texture](__m128i index) {
        const __m128i t0 = _mm_cvtsi32_si128(static_cast<int>(texture[_mm_extract_epi16(index, 0)]));
        const __m128i t1 = _mm_cvtsi32_si128(static_cast<int>(texture[_mm_extract_epi16(index, 2)]));
        const __m128i t2 = _mm_cvtsi32_si128(static_cast<int>(texture[_mm_extract_epi16(index, 4)]));
        const __m128i t3 = _mm_cvtsi32_si128(static_cast<int>(texture[_mm_extract_epi16(index, 6)]));
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
    };
    // Each pixel's weight in its four channel lanes: lanes 0..3 the first pixel's, 4..7 the second's.
    auto spread = [](__m128i weights, bool high) {
        const __m128i pairs = _mm_or_si128(weights, _mm_slli_epi32(weights, 16));
        return high ? _mm_unpackhi_epi32(pairs, pairs) : _mm_unpacklo_epi32(pairs, pairs);
    };
    auto blend = [](__m128i x, __m128i y, __m128i k) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(x, 3), _mm_mullo_epi16(_mm_sub_epi16(y, x), k)),
                              3);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i rowOffset = _mm_and_si128(_mm_srli_epi32(vs, 8), rowMask);
        const __m128i nextRowOffset = _mm_and_si128(_mm_add_epi32(rowOffset, nextRow), rowMask);
        const __m128i column = _mm_and_si128(_mm_srli_epi32(us, 16), byteMask);
        const __m128i nextColumn = _mm_and_si128(_mm_add_epi32(column, one), byteMask);
        const __m128i a = gather(_mm_or_si128(rowOffset, column));
        const __m128i b = gather(_mm_or_si128(rowOffset, nextColumn));
        const __m128i c = gather(_mm_or_si128(nextRowOffset, column));
        const __m128i d = gather(_mm_or_si128(nextRowOffset, nextColumn));
        const __m128i topBytes = _mm_srli_epi32(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(topBytes, zero)) != 0xFFFF) {
            for (int k = 0; k < 4; ++k) {
                out[i + k] = filteredTexel(texture, u + static_cast<std::uint32_t>(k) * du,
                                           v + static_cast<std::uint32_t>(k) * dv);
            }
        } else {
            // The top three fraction bits of each coordinate.
            const __m128i h = _mm_srli_epi32(_mm_slli_epi32(us, 16), 16 + kFilterWeightShift);
            const __m128i w = _mm_srli_epi32(_mm_slli_epi32(vs, 16), 16 + kFilterWeightShift);
            __m128i halves[2];
            for (int half = 0; half < 2; ++half) {
                const bool high = half == 1;
                auto channels = [&](__m128i words) {
                    return high ? _mm_unpackhi_epi8(words, zero) : _mm_unpacklo_epi8(words, zero);
                };
                const __m128i hk = spread(h, high);
                const __m128i top = blend(channels(a), channels(b), hk);
                const __m128i bottom = blend(channels(c), channels(d), hk);
                halves[half] = blend(top, bottom, spread(w, high));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(halves[0], halves[1]));
        }
        us = _mm_add_epi32(us, uStep);
        vs = _mm_add_epi32(vs, vStep);
        u += 4 * du;
        v += 4 * dv;
    }
#endif
    for (; i < count; ++i) {
        out[i] = filteredTexel(texture, u, v);
        u += du;
        v += dv;
    }
}

}  // namespace veldrin
