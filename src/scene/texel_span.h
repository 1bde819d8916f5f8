// The innermost loop of the surface fills: a span of texels in 8.8 coordinates under a pixel template.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldrin {

// The 16-bit texel index of 8.8 coordinates: row (v >> 8) mod 256, column (u >> 8) mod 256.
inline std::uint32_t sceneTexelIndex(std::uint32_t u, std::uint32_t v) {
    return (v & 0xFF00) | ((u >> 8) & 0xFF);
}

// out[i] = pixelTemplate | texels[sceneTexelIndex(u + i du, v + i dv) & mask] for i = 0 .. count - 1.
//
// Only the low 16 bits of u and v ever reach the index, so eight pixels are worked at once in the
// 16-bit lanes of one register each (the lanes wrap modulo 65,536 just as the index's bytes do);
// the texel reads stay one per pixel. The tests compare it with the per-pixel loop.
inline void drawTexelSpan(std::uint32_t* out, std::int32_t count, std::uint32_t u, std::uint32_t v,
                          std::uint32_t du, std::uint32_t dv, std::uint32_t pixelTemplate,
                          const std::uint8_t* texels, std::uint32_t mask) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    if (count >= 8) {
        const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        __m128i us = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(u)),
                                   _mm_mullo_epi16(lane, _mm_set1_epi16(static_cast<short>(du))));
        __m128i vs = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(v)),
                                   _mm_mullo_epi16(lane, _mm_set1_epi16(static_cast<short>(dv))));
        const __m128i uStep = _mm_set1_epi16(static_cast<short>(du * 8));
        const __m128i vStep = _mm_set1_epi16(static_cast<short>(dv * 8));
        const __m128i rowBits = _mm_set1_epi16(static_cast<short>(0xFF00));
        const __m128i maskLanes = _mm_set1_epi16(static_cast<short>(mask));
        const __m128i templateLanes = _mm_set1_epi32(static_cast<int>(pixelTemplate));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= count; i += 8) {
            const __m128i index =
                _mm_and_si128(_mm_or_si128(_mm_and_si128(vs, rowBits), _mm_srli_epi16(us, 8)), maskLanes);
            __m128i texel = _mm_cvtsi32_si128(texels[_mm_extract_epi16(index, 0)]);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 1)], 1);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 2)], 2);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 3)], 3);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 4)], 4);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 5)], 5);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 6)], 6);
            texel = _mm_insert_epi16(texel, texels[_mm_extract_epi16(index, 7)], 7);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_unpacklo_epi16(texel, zero), templateLanes));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4),
                             _mm_or_si128(_mm_unpackhi_epi16(texel, zero), templateLanes));
            us = _mm_add_epi16(us, uStep);
            vs = _mm_add_epi16(vs, vStep);
        }
        if (i < count) {
            // The last few pixels: their indices are already one step away in the lanes.
            alignas(16) std::uint16_t index[8];
            _mm_store_si128(
                reinterpret_cast<__m128i*>(index),
                _mm_and_si128(_mm_or_si128(_mm_and_si128(vs, rowBits), _mm_srli_epi16(us, 8)), maskLanes));
            for (std::int32_t k = 0; i + k < count; ++k) {
                out[i + k] = pixelTemplate | texels[index[k]];
            }
        }
        return;
    }
#endif
    for (; i < count; ++i) {
        out[i] = pixelTemplate | texels[sceneTexelIndex(u, v) & mask];
        u += du;
        v += dv;
    }
}

// The light bytes of `count` pixels from `light` (4 bytes apart) become pattern[sceneTexelIndex(u + i du,
// v + i dv)]; the pixels' other bytes stay as they are.
inline void drawPatternSpan(std::uint8_t* light, std::int32_t count, std::uint32_t u, std::uint32_t v,
                            std::uint32_t du, std::uint32_t dv, const std::uint8_t* pattern) {
    for (std::int32_t i = 0; i < count; ++i) {
        light[std::size_t(i) * 4] = pattern[sceneTexelIndex(u, v)];
        u += du;
        v += dv;
    }
}

}  // namespace veldrin
