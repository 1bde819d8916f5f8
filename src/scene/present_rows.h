// The scene frame's conversion to true colour for surfaces in the shade table's own layout,
// [0][red][green][blue], four pixels at a time with SSE2.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scene/colour_tables.h"
#include "scene/scene_pixel.h"

namespace veldrin {

#if defined(__SSE2__)
// Four pixels at a time, for the shade table's own layout: the light mix is the mix tables'
// formula, min(255, c + (((255 - c) * light) >> 7)) per channel, computed in 16-bit lanes (the
// product stays below 65,536 and is shifted as an unsigned number; the sum saturates at 255 when it
// is packed back to bytes). The test compares every pixel with the tables.
inline std::int32_t presentRowFourAtATime(const ColourTables& tables, const std::uint32_t* in,
                                          std::uint32_t* out, std::int32_t width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i lightByte = _mm_set1_epi32(0xFF);
    const __m128i channels = _mm_set1_epi32(0x00FFFFFF);
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        // The low half of a scene pixel, [shade][index], is its shade table position.
        const __m128i shaded = _mm_set_epi32(static_cast<int>(tables.shade[in[x + 3] & 0xFFFF]),
                                             static_cast<int>(tables.shade[in[x + 2] & 0xFFFF]),
                                             static_cast<int>(tables.shade[in[x + 1] & 0xFFFF]),
                                             static_cast<int>(tables.shade[in[x] & 0xFFFF]));
        const __m128i light =
            _mm_and_si128(_mm_srli_epi32(pixels, static_cast<int>(kPixelLightShift)), lightByte);
        // Most of a frame is not whitened at all; there the mix leaves every channel as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(light, zero)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(shaded, channels));
            continue;
        }
        const __m128i lightPairs = _mm_or_si128(light, _mm_slli_epi32(light, 16));
        const __m128i lightLow = _mm_unpacklo_epi32(lightPairs, lightPairs);
        const __m128i lightHigh = _mm_unpackhi_epi32(lightPairs, lightPairs);
        const __m128i low = _mm_unpacklo_epi8(shaded, zero);
        const __m128i high = _mm_unpackhi_epi8(shaded, zero);
        const __m128i mixedLow =
            _mm_add_epi16(low, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, low), lightLow), 7));
        const __m128i mixedHigh =
            _mm_add_epi16(high, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, high), lightHigh), 7));
        const __m128i mixed = _mm_and_si128(_mm_packus_epi16(mixedLow, mixedHigh), channels);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), mixed);
    }
    return x;
}
#endif

}  // namespace veldrin
