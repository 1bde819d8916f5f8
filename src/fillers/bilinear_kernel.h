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

#if defined(__SSE2__)
namespace bilinear_detail {

// Four pixels' bilinear texels with every channel in a 16-bit lane: (8 A + h (B - A)) >> 3 is
// floor(((8 - h) A + h B) / 8) (never negative, at most 2,040), so each byte is the floor formula that the
// packed words give too. The packed words also decide a top byte, which the lanes do not model: four pixels
// whose texels have any top byte set take the packed form, as do four pixels with a texel in column 255
// (its right neighbour is the row's first texel, not the next word). Otherwise a texel and its right
// neighbour are adjacent words and come in one 64-bit load.
class FourTexels {
  public:
    FourTexels(const std::uint32_t* texture, std::uint32_t u, std::uint32_t du, std::uint32_t v,
               std::uint32_t dv)
        : texture_(texture),
          uStep_(_mm_set1_epi32(static_cast<int>(du * 4))),
          vStep_(_mm_set1_epi32(static_cast<int>(dv * 4))),
          us_(_mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + du), static_cast<int>(u + 2 * du),
                             static_cast<int>(u + 3 * du))),
          vs_(_mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + dv), static_cast<int>(v + 2 * dv),
                             static_cast<int>(v + 3 * dv))),
          u_(u),
          du_(du),
          v_(v),
          dv_(dv) {}

    // The texels of `count` pixels into output[0..count-1]. The stepping state lives in locals for the
    // loop: stores to the output could otherwise alias the packed members and force them through memory.
    void run(std::uint32_t* output, std::int32_t count) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i byteMask = _mm_set1_epi32(0xFF);
        const __m128i rowMask = _mm_set1_epi32(0xFF00);
        const std::uint32_t* t = texture_;
        auto pair = [t](int index) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + index)); };
        __m128i us = us_;
        __m128i vs = vs_;
        std::uint32_t u = u_;
        std::uint32_t v = v_;
        std::uint32_t last[4];
        for (std::int32_t i = 0; i < count; i += 4) {
            // The last one to three pixels are computed as four into a scratch group.
            const bool whole = i + 4 <= count;
            std::uint32_t* out = whole ? output + i : last;
            const __m128i rowOffset = _mm_and_si128(_mm_srli_epi32(vs, 8), rowMask);
            const __m128i column = _mm_and_si128(_mm_srli_epi32(us, 16), byteMask);
            const __m128i top = _mm_or_si128(rowOffset, column);
            const __m128i bottom =
                _mm_or_si128(_mm_and_si128(_mm_add_epi32(rowOffset, _mm_set1_epi32(0x100)), rowMask), column);
            bool packed = false;
            // Column 255 is checked before any pair is read: its pair would reach one word past the page.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(column, byteMask)) == 0) {
                const __m128i ab0 = pair(_mm_extract_epi16(top, 0));
                const __m128i ab1 = pair(_mm_extract_epi16(top, 2));
                const __m128i ab2 = pair(_mm_extract_epi16(top, 4));
                const __m128i ab3 = pair(_mm_extract_epi16(top, 6));
                const __m128i cd0 = pair(_mm_extract_epi16(bottom, 0));
                const __m128i cd1 = pair(_mm_extract_epi16(bottom, 2));
                const __m128i cd2 = pair(_mm_extract_epi16(bottom, 4));
                const __m128i cd3 = pair(_mm_extract_epi16(bottom, 6));
                const __m128i all =
                    _mm_or_si128(_mm_or_si128(_mm_or_si128(ab0, ab1), _mm_or_si128(ab2, ab3)),
                                 _mm_or_si128(_mm_or_si128(cd0, cd1), _mm_or_si128(cd2, cd3)));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(all, 24), zero)) == 0xFFFF) {
                    // The top three fraction bits of each coordinate.
                    const __m128i h = _mm_srli_epi32(_mm_slli_epi32(us, 16), 16 + kFilterWeightShift);
                    const __m128i w = _mm_srli_epi32(_mm_slli_epi32(vs, 16), 16 + kFilterWeightShift);
                    const __m128i low = twoPixels(ab0, ab1, cd0, cd1, spread(h, false), spread(w, false));
                    const __m128i high = twoPixels(ab2, ab3, cd2, cd3, spread(h, true), spread(w, true));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
                    packed = true;
                }
            }
            if (!packed) {
                for (std::uint32_t k = 0; k < 4; ++k) {
                    out[k] = filteredTexel(texture_, u + k * du_, v + k * dv_);
                }
            }
            if (!whole) {
                for (std::int32_t k = 0; i + k < count; ++k) {
                    output[i + k] = last[k];
                }
            }
            us = _mm_add_epi32(us, uStep_);
            vs = _mm_add_epi32(vs, vStep_);
            u += 4 * du_;
            v += 4 * dv_;
        }
    }

  private:
    // Each pixel's weight in its four channel lanes: lanes 0..3 the first pixel's, 4..7 the second's.
    static __m128i spread(__m128i weights, bool high) {
        const __m128i pairs = _mm_or_si128(weights, _mm_slli_epi32(weights, 16));
        return high ? _mm_unpackhi_epi32(pairs, pairs) : _mm_unpacklo_epi32(pairs, pairs);
    }

    static __m128i blend(__m128i x, __m128i y, __m128i k) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(x, 3), _mm_mullo_epi16(_mm_sub_epi16(y, x), k)),
                              3);
    }

    // Two pixels from their pairs (A, B in the low words of ab, C, D of cd), as 16-bit channel lanes.
    static __m128i twoPixels(__m128i ab0, __m128i ab1, __m128i cd0, __m128i cd1, __m128i hk, __m128i wk) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i ab = _mm_unpacklo_epi32(ab0, ab1);  // A0 A1 B0 B1
        const __m128i cd = _mm_unpacklo_epi32(cd0, cd1);  // C0 C1 D0 D1
        const __m128i top = blend(_mm_unpacklo_epi8(ab, zero), _mm_unpackhi_epi8(ab, zero), hk);
        const __m128i bottom = blend(_mm_unpacklo_epi8(cd, zero), _mm_unpackhi_epi8(cd, zero), hk);
        return blend(top, bottom, wk);
    }

    const std::uint32_t* texture_;
    __m128i uStep_;
    __m128i vStep_;
    __m128i us_;
    __m128i vs_;
    std::uint32_t u_;
    std::uint32_t du_;
    std::uint32_t v_;
    std::uint32_t dv_;
};

}  // namespace bilinear_detail
#endif

// Bilinear texels for `count` pixels from (u, v) stepping by (du, dv), into out[0..count-1] (nothing past
// it is written). Four pixels at a time with SSE2; the last one to three pixels are computed as four into a
// scratch group, as every pixel stands on its own. The tests compare this with filteredTexel in every bit.
inline void filteredTexelRun(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                             std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
#if defined(__SSE2__)
    if (count <= 0) {
        return;
    }
    bilinear_detail::FourTexels(texture, u, du, v, dv).run(out, count);
#else
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = filteredTexel(texture, u, v);
        u += du;
        v += dv;
    }
#endif
}

}  // namespace veldrin
