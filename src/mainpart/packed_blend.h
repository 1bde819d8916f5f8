// The screen effects' blend in eighths on four pixels at once, where the processor has packed integer
// operations, and the choice between that path and the portable one.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldrin::mainpart {

// How an effect walks its pixels: one word at a time through the blend routines, or four at a time with
// packed operations. Both give the same pixels; the portable path is what a processor without SSE2 runs,
// and the tests run it everywhere.
enum class PixelPath : std::uint8_t {
    kPortable,
    kPacked,  // falls back to the portable path where SSE2 is absent
};

#if defined(__SSE2__)
inline constexpr PixelPath kFastestPixelPath = PixelPath::kPacked;
inline constexpr bool kPackedPixelsAvailable = true;
#else
inline constexpr PixelPath kFastestPixelPath = PixelPath::kPortable;
inline constexpr bool kPackedPixelsAvailable = false;
#endif

#if defined(__SSE2__)
// The weights of four pixels spread over the 16-bit channel lanes of two pixel pairs: low holds
// [k0 x 4, k1 x 4], high [k2 x 4, k3 x 4].
struct PackedWeights {
    __m128i low;
    __m128i high;
};

// Four raw weights, one per signed 32-bit lane, clamped to 0..8 (every effect clamps its weight so) and
// spread over the channels.
inline PackedWeights clampAndSpreadWeights(__m128i raw) {
    const __m128i narrowed = _mm_packs_epi32(raw, raw);  // saturates, keeping the order: [k0 k1 k2 k3 ...]
    const __m128i clamped = _mm_min_epi16(_mm_max_epi16(narrowed, _mm_setzero_si128()), _mm_set1_epi16(8));
    const __m128i pairs = _mm_unpacklo_epi16(clamped, clamped);  // [k0 k0 k1 k1 k2 k2 k3 k3]
    return PackedWeights{_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
}

// Per channel floor(((8 - k) a + k b) / 8), written as a + floor(k (b - a) / 8): in 16-bit lanes the
// product stays within +-2040 and the arithmetic shift floors, so this is the blend routines' result for
// every channel, the top byte included (0 stays 0).
inline __m128i blendFourPixels(__m128i a, __m128i b, const PackedWeights& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i aLow = _mm_unpacklo_epi8(a, zero);
    const __m128i aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i stepLow = _mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(b, zero), aLow), k.low);
    const __m128i stepHigh = _mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(b, zero), aHigh), k.high);
    return _mm_packus_epi16(_mm_add_epi16(aLow, _mm_srai_epi16(stepLow, 3)),
                            _mm_add_epi16(aHigh, _mm_srai_epi16(stepHigh, 3)));
}

inline __m128i loadFourPixels(const std::uint32_t* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

inline void storeFourPixels(std::uint32_t* pixels, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

// Four pixels read at scattered positions (the effects' warps and displacements).
inline __m128i gatherFourPixels(const std::uint32_t* image, std::int64_t i0, std::int64_t i1, std::int64_t i2,
                                std::int64_t i3) {
    return _mm_set_epi32(static_cast<int>(image[i3]), static_cast<int>(image[i2]),
                         static_cast<int>(image[i1]), static_cast<int>(image[i0]));
}
#endif

}  // namespace veldrin::mainpart
