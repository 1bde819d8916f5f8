// The lens composite, four pixels at a time where a whole group lies outside the portholes or SSE2 can
// mix it.
#include "mainpart/lens_composite.h"

#include <cstring>

namespace veldrin::mainpart {
namespace {

// Clearing each channel's lowest bit lets two halved pixels be added and shifted as whole words: no
// channel's sum carries into its neighbour's bits.
constexpr std::uint32_t kEvenChannels = 0xFEFEFEFEu;

std::uint32_t halfMix(std::uint32_t a, std::uint32_t b) {
    return ((a & kEvenChannels) + (b & kEvenChannels)) >> 1;
}

std::uint32_t halfBrightness(std::uint32_t a) {
    return (a & kEvenChannels) >> 1;
}

void compositePortable(const LensWarp& lens, const std::uint32_t* overlay, const std::uint8_t* mask,
                       const std::uint32_t* scene, std::uint32_t* target, std::int64_t from,
                       std::int64_t count) {
    for (std::int64_t i = from; i < count; ++i) {
        target[i] = mask[i] != 0 ? halfMix(scene[lens.lensMap[i]], overlay[i]) : halfBrightness(overlay[i]);
    }
}

#if defined(__SSE2__)
std::int64_t compositePacked(const LensWarp& lens, const std::uint32_t* overlay, const std::uint8_t* mask,
                             const std::uint32_t* scene, std::uint32_t* target, std::int64_t count) {
    const __m128i even = _mm_set1_epi32(static_cast<int>(kEvenChannels));
    const __m128i zero = _mm_setzero_si128();
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::int32_t maskBytes = 0;
        std::memcpy(&maskBytes, mask + i, sizeof maskBytes);
        const __m128i halfOverlay = _mm_srli_epi32(_mm_and_si128(loadFourPixels(overlay + i), even), 1);
        if (maskBytes == 0) {
            storeFourPixels(target + i, halfOverlay);  // outside the portholes: no scene pixel is read
            continue;
        }
        const std::int32_t* source = lens.lensMap + i;
        const __m128i halfScene = _mm_srli_epi32(
            _mm_and_si128(gatherFourPixels(scene, source[0], source[1], source[2], source[3]), even), 1);
        // Lanes whose mask byte is zero keep the halved overlay alone.
        const __m128i maskWords =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(maskBytes), zero), zero);
        const __m128i outside = _mm_cmpeq_epi32(maskWords, zero);
        const __m128i sceneShare = _mm_andnot_si128(outside, halfScene);
        storeFourPixels(target + i, _mm_add_epi32(halfOverlay, sceneShare));
    }
    return i;
}
#endif

}  // namespace

void lensComposite(const LensWarp& lens, const std::uint32_t* overlay, const std::uint8_t* mask,
                   const std::uint32_t* scene, std::uint32_t* target, PixelPath path) {
    const std::int64_t count = std::int64_t{lens.width} * lens.height;
    std::int64_t done = 0;
#if defined(__SSE2__)
    if (path == PixelPath::kPacked) {
        done = compositePacked(lens, overlay, mask, scene, target, count);
    }
#else
    (void)path;
#endif
    compositePortable(lens, overlay, mask, scene, target, done, count);
}

}  // namespace veldrin::mainpart
