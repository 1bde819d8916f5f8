// The span's texture coordinates: 16.16 words whose bits 16..23 pick the texel, wrapping at 256.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fillers/fill_records.h"

namespace veldrin {

// Index of the texel at coordinates (u, v) in a page: (row x 256 + column), each taken modulo 256.
// Stepping the coordinates as 32-bit words that wrap gives the same low 24 bits as the 8.16 add-with-carry
// that a page's wrap-around needs, so textures tile in both directions.
inline constexpr std::uint32_t texelIndex(std::uint32_t u, std::uint32_t v) {
    return ((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu);
}

// The nearest texels for `count` pixels from (u, v) stepping by (du, dv), into out[0..count-1]. With SSE2
// four pixels' indices are formed at once (the same bits as texelIndex per lane); the reads stay one per
// pixel.
inline void nearestTexelRun(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                            std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    if (count >= 4) {
        const __m128i rowMask = _mm_set1_epi32(0xFF00);
        const __m128i columnMask = _mm_set1_epi32(0xFF);
        const __m128i uStep = _mm_set1_epi32(static_cast<int>(du * 4));
        const __m128i vStep = _mm_set1_epi32(static_cast<int>(dv * 4));
        __m128i us = _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + du),
                                    static_cast<int>(u + 2 * du), static_cast<int>(u + 3 * du));
        __m128i vs = _mm_setr_epi32(static_cast<int>(v), static_cast<int>(v + dv),
                                    static_cast<int>(v + 2 * dv), static_cast<int>(v + 3 * dv));
        for (; i + 4 <= count; i += 4) {
            const __m128i index = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vs, 8), rowMask),
                                               _mm_and_si128(_mm_srli_epi32(us, 16), columnMask));
            out[i] = texture[_mm_extract_epi16(index, 0)];
            out[i + 1] = texture[_mm_extract_epi16(index, 2)];
            out[i + 2] = texture[_mm_extract_epi16(index, 4)];
            out[i + 3] = texture[_mm_extract_epi16(index, 6)];
            us = _mm_add_epi32(us, uStep);
            vs = _mm_add_epi32(vs, vStep);
        }
        u += du * static_cast<std::uint32_t>(i);
        v += dv * static_cast<std::uint32_t>(i);
    }
#endif
    for (; i < count; ++i) {
        out[i] = texture[texelIndex(u, v)];
        u += du;
        v += dv;
    }
}

// Average of two pixels, each channel rounded down: the half-transparent fillers' blend.
inline constexpr std::uint32_t averagePixels(std::uint32_t a, std::uint32_t b) {
    return ((a & 0xFEFEFEFEu) >> 1) + ((b & 0xFEFEFEFEu) >> 1);
}

}  // namespace veldrin
