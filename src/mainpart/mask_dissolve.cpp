// The mask dissolve, four pixels at a time with SSE2.
#include "mainpart/mask_dissolve.h"

#include <algorithm>
#include <cstring>

namespace veldrin::mainpart {
namespace {

// Each level step moves a quarter of a weight step: a pixel takes 32 levels (160 ms) to change.
constexpr std::int32_t kLevelsPerWeightShift = 2;
constexpr std::int32_t kHighestWeight = kBlendSteps - 1;
// Below this every pixel (mask 0..255) has weight 0, above the other every pixel has weight 8; clamping
// the level to them changes no pixel and keeps a late frame's huge level from overflowing.
constexpr std::int32_t kLowestUsefulLevel = -256;
constexpr std::int32_t kHighestUsefulLevel = (kHighestWeight << kLevelsPerWeightShift);

void dissolvePortable(const BlendTable& blend, const std::uint32_t* from, const std::uint32_t* to,
                      std::uint32_t* target, const std::uint8_t* mask, std::int32_t level, std::int64_t first,
                      std::int64_t count) {
    for (std::int64_t i = first; i < count; ++i) {
        const std::int32_t k = std::clamp((mask[i] + level) >> kLevelsPerWeightShift, 0, kHighestWeight);
        target[i] = blend.routines[k](from[i], to[i]);
    }
}

#if defined(__SSE2__)
std::int64_t dissolvePacked(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* target,
                            const std::uint8_t* mask, std::int32_t level, std::int64_t count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i levelLanes = _mm_set1_epi32(level);
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::int32_t maskBytes = 0;
        std::memcpy(&maskBytes, mask + i, sizeof maskBytes);
        const __m128i maskWords =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(maskBytes), zero), zero);
        const PackedWeights k = clampAndSpreadWeights(
            _mm_srai_epi32(_mm_add_epi32(maskWords, levelLanes), kLevelsPerWeightShift));
        storeFourPixels(target + i, blendFourPixels(loadFourPixels(from + i), loadFourPixels(to + i), k));
    }
    return i;
}
#endif

}  // namespace

void maskDissolveFrame(const BlendTable& blend, const std::uint32_t* from, const std::uint32_t* to,
                       std::uint32_t* target, const std::uint8_t* mask, std::int32_t level,
                       std::int64_t pixelCount, PixelPath path) {
    level = std::clamp(level, kLowestUsefulLevel, kHighestUsefulLevel);
    std::int64_t done = 0;
#if defined(__SSE2__)
    if (path == PixelPath::kPacked) {
        done = dissolvePacked(from, to, target, mask, level, pixelCount);
    }
#else
    (void)path;
#endif
    dissolvePortable(blend, from, to, target, mask, level, done, pixelCount);
}

}  // namespace veldrin::mainpart
