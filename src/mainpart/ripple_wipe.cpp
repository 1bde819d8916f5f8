// The ripple wipe, row by row: first each pixel's two samples through the ring profile, then the
// blend by the distance to the front.
#include "mainpart/ripple_wipe.h"

#include <algorithm>

namespace veldrin::mainpart {
namespace {

// Radius indices count quarter pixels, so a quarter of index times gain is a displacement in pixels.
constexpr float kQuarterPixel = 0.25f;
// The rings travel this many profile entries (in units of 1 / scale) per ms.
constexpr double kRingSpeed = 0.56;
// The front follows the rings at five sixths of their speed once the first ring width has passed.
constexpr double kFrontPerRingTravel = 0.8333333333333334;
// The scene's weight grows by one eighth per 128 radius units (32 pixels) inside the front.
constexpr std::int32_t kFrontBandShift = 7;
constexpr std::int32_t kHighestWeight = kBlendSteps - 1;
// Pixels of a row sampled before they are blended: a stack buffer, no allocation per frame.
constexpr std::int32_t kChunkPixels = 256;

// The front grows by the same radius units a millisecond whatever the frame's size, while the rings
// and the picture grow with the frame: by the wipe's end the front has uncovered an 800-pixel-wide
// frame to its corners, but a wider one only around its centre, and the hall would cut in over the
// rest. Wider frames widen the front with their width, so that every size ends the wipe as 800 does;
// frames up to that width keep the front as it is.
constexpr std::int32_t kFrontReferenceWidth = 800;

std::int32_t widenFrontForFrame(std::int32_t front, std::int32_t width) {
    if (width <= kFrontReferenceWidth) {
        return front;
    }
    return static_cast<std::int32_t>(std::int64_t{front} * width / kFrontReferenceWidth);
}

std::int32_t clampWeight(std::int32_t raw) {
    return std::clamp(raw, 0, kHighestWeight);
}

template <RoundingMode kMode>
std::int32_t roundDisplacement(float value) {
    if constexpr (kMode == RoundingMode::kUpward) {
        return ceilFloatToInt(value);
    } else if constexpr (kMode == RoundingMode::kTruncate) {
        return truncToInt(value);
    } else {
        return roundToNearest(value);
    }
}

// What one frame's samples need besides the pixel's polar word.
struct SampleFrame {
    const RippleWipe& wipe;
    std::int32_t profileStart;  // the ring window's first profile entry
    std::int64_t lastReadable;  // the furthest word a sample may read, counted from an image's first pixel
    const std::uint32_t* picture;
    const std::uint32_t* scene;
};

template <RoundingMode kMode>
void sampleChunk(const SampleFrame& frame, const std::uint32_t* polar, std::int32_t count,
                 std::uint32_t* pictureSamples, std::uint32_t* sceneSamples) {
    const RippleWipe& wipe = frame.wipe;
    const std::int32_t halfWidth = wipe.width / 2;
    const std::int32_t halfHeight = wipe.height / 2;
    // A frame far wider than tall reaches radii past the profile's end; those entries would be 1.0 (no
    // ring lies there), and the last entry is one of them.
    const std::int32_t lastEntry = wipe.profileLength - 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t word = polar[i];
        const auto radius = static_cast<std::int32_t>(word >> 16);
        const std::uint32_t angle = word & 0xFFFFu;
        const float gain = wipe.ringProfile[std::min(frame.profileStart + radius, lastEntry)];
        const float distance = static_cast<float>(radius) * gain * kQuarterPixel;
        const std::int32_t column = roundDisplacement<kMode>(wipe.cosineTable[angle] * distance) + halfWidth;
        const std::int32_t row = roundDisplacement<kMode>(wipe.sineTable[angle] * distance) + halfHeight;
        const std::int64_t index =
            std::clamp(std::int64_t{row} * wipe.width + column, std::int64_t{0}, frame.lastReadable);
        pictureSamples[i] = frame.picture[index];
        sceneSamples[i] = frame.scene[index];
    }
}

void sampleChunk(RoundingMode rounding, const SampleFrame& frame, const std::uint32_t* polar,
                 std::int32_t count, std::uint32_t* pictureSamples, std::uint32_t* sceneSamples) {
    switch (rounding) {
        case RoundingMode::kUpward:
            sampleChunk<RoundingMode::kUpward>(frame, polar, count, pictureSamples, sceneSamples);
            break;
        case RoundingMode::kTruncate:
            sampleChunk<RoundingMode::kTruncate>(frame, polar, count, pictureSamples, sceneSamples);
            break;
        case RoundingMode::kNearest:
        default:
            sampleChunk<RoundingMode::kNearest>(frame, polar, count, pictureSamples, sceneSamples);
            break;
    }
}

#if defined(__SSE2__)
// Displacements no larger than this in either direction take the packed path: their sample index,
// row x width + column, then fits a 32-bit lane for frames up to kPackedSideLimit on a side.
constexpr float kPackedDisplacementLimit = 65536.0f;
constexpr std::int32_t kPackedSideLimit = 16384;

// Four displacements converted as roundDisplacement<kMode> converts one (the packed conversions and
// compare are exact for values inside the limit; the nearest conversion rounds half to even, as the
// processor's default mode that the scalar conversion uses too).
template <RoundingMode kMode>
__m128i roundFourDisplacements(__m128 value) {
    if constexpr (kMode == RoundingMode::kUpward) {
        const __m128i truncated = _mm_cvttps_epi32(value);
        const __m128 below = _mm_cmplt_ps(_mm_cvtepi32_ps(truncated), value);
        return _mm_sub_epi32(truncated, _mm_castps_si128(below));
    } else if constexpr (kMode == RoundingMode::kTruncate) {
        return _mm_cvttps_epi32(value);
    } else {
        return _mm_cvtps_epi32(value);
    }
}

// The low 32 bits of each lane's product (signed or not, they are the same bits).
__m128i multiplyLanes(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// sampleChunk four pixels at a time: the table reads per pixel, the arithmetic in packed lanes. Four
// pixels with a displacement outside the limit (or not a number) are sampled one at a time. Returns how
// many pixels it sampled.
template <RoundingMode kMode>
std::int32_t sampleChunkPacked(const SampleFrame& frame, const std::uint32_t* polar, std::int32_t count,
                               std::uint32_t* pictureSamples, std::uint32_t* sceneSamples) {
    const RippleWipe& wipe = frame.wipe;
    if (wipe.width > kPackedSideLimit || wipe.height > kPackedSideLimit) {
        return 0;
    }
    const std::int32_t lastEntry = wipe.profileLength - 1;
    const __m128i halfWidth = _mm_set1_epi32(wipe.width / 2);
    const __m128i halfHeight = _mm_set1_epi32(wipe.height / 2);
    const __m128i width = _mm_set1_epi32(wipe.width);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lastReadable = _mm_set1_epi32(static_cast<std::int32_t>(frame.lastReadable));
    const __m128 quarter = _mm_set1_ps(kQuarterPixel);
    const __m128 limit = _mm_set1_ps(kPackedDisplacementLimit);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        alignas(16) float gains[4];
        alignas(16) float cosines[4];
        alignas(16) float sines[4];
        for (std::int32_t k = 0; k < 4; ++k) {
            const std::uint32_t word = polar[i + k];
            const auto radius = static_cast<std::int32_t>(word >> 16);
            const std::uint32_t angle = word & 0xFFFFu;
            gains[k] = wipe.ringProfile[std::min(frame.profileStart + radius, lastEntry)];
            cosines[k] = wipe.cosineTable[angle];
            sines[k] = wipe.sineTable[angle];
        }
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(polar + i));
        const __m128 radii = _mm_cvtepi32_ps(_mm_srli_epi32(words, 16));
        const __m128 distance = _mm_mul_ps(_mm_mul_ps(radii, _mm_load_ps(gains)), quarter);
        const __m128 across = _mm_mul_ps(_mm_load_ps(cosines), distance);
        const __m128 down = _mm_mul_ps(_mm_load_ps(sines), distance);
        const __m128 inside = _mm_and_ps(_mm_cmplt_ps(_mm_andnot_ps(signBit, across), limit),
                                         _mm_cmplt_ps(_mm_andnot_ps(signBit, down), limit));
        if (_mm_movemask_ps(inside) != 0xF) {
            sampleChunk<kMode>(frame, polar + i, 4, pictureSamples + i, sceneSamples + i);
            continue;
        }
        const __m128i column = _mm_add_epi32(roundFourDisplacements<kMode>(across), halfWidth);
        const __m128i row = _mm_add_epi32(roundFourDisplacements<kMode>(down), halfHeight);
        __m128i index = _mm_add_epi32(multiplyLanes(row, width), column);
        index = _mm_andnot_si128(_mm_cmplt_epi32(index, zero), index);
        const __m128i pastEnd = _mm_cmpgt_epi32(index, lastReadable);
        index = _mm_or_si128(_mm_andnot_si128(pastEnd, index), _mm_and_si128(pastEnd, lastReadable));
        alignas(16) std::int32_t indices[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(indices), index);
        for (std::int32_t k = 0; k < 4; ++k) {
            pictureSamples[i + k] = frame.picture[indices[k]];
            sceneSamples[i + k] = frame.scene[indices[k]];
        }
    }
    return i;
}

std::int32_t sampleChunkPacked(RoundingMode rounding, const SampleFrame& frame, const std::uint32_t* polar,
                               std::int32_t count, std::uint32_t* pictureSamples,
                               std::uint32_t* sceneSamples) {
    switch (rounding) {
        case RoundingMode::kUpward:
            return sampleChunkPacked<RoundingMode::kUpward>(frame, polar, count, pictureSamples,
                                                            sceneSamples);
        case RoundingMode::kTruncate:
            return sampleChunkPacked<RoundingMode::kTruncate>(frame, polar, count, pictureSamples,
                                                              sceneSamples);
        case RoundingMode::kNearest:
        default:
            return sampleChunkPacked<RoundingMode::kNearest>(frame, polar, count, pictureSamples,
                                                             sceneSamples);
    }
}
#endif

void blendChunkPortable(const BlendTable& blend, std::int32_t front, const std::uint32_t* polar,
                        std::int32_t from, std::int32_t count, const std::uint32_t* pictureSamples,
                        const std::uint32_t* sceneSamples, std::uint32_t* target) {
    for (std::int32_t i = from; i < count; ++i) {
        const auto radius = static_cast<std::int32_t>(polar[i] >> 16);
        const std::int32_t k = clampWeight((front - radius) >> kFrontBandShift);
        target[i] = blend.routines[k](pictureSamples[i], sceneSamples[i]);
    }
}

#if defined(__SSE2__)
std::int32_t blendChunkPacked(std::int32_t front, const std::uint32_t* polar, std::int32_t count,
                              const std::uint32_t* pictureSamples, const std::uint32_t* sceneSamples,
                              std::uint32_t* target) {
    const __m128i frontLanes = _mm_set1_epi32(front);
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i radii = _mm_srli_epi32(loadFourPixels(polar + i), 16);
        const PackedWeights k =
            clampAndSpreadWeights(_mm_srai_epi32(_mm_sub_epi32(frontLanes, radii), kFrontBandShift));
        storeFourPixels(target + i, blendFourPixels(loadFourPixels(pictureSamples + i),
                                                    loadFourPixels(sceneSamples + i), k));
    }
    return i;
}
#endif

}  // namespace

void rippleWipeFrame(const RippleWipe& wipe, RippleWipeProgress& progress, const BlendTable& blend,
                     const std::uint32_t* picture, const std::uint32_t* scene, std::uint32_t* target,
                     std::int32_t time, RoundingMode rounding, PixelPath path) {
    // The ring window's travel so far, counted back from where the first ring enters the profile.
    const float windowStart = static_cast<float>(wipe.profileLength - wipe.ringStart) / wipe.scale;
    if (progress.ringOffset < 0) {
        progress.ringOffset = truncToInt(windowStart);
    }
    const SampleFrame frame{wipe, truncToInt(static_cast<float>(progress.ringOffset) * wipe.scale),
                            std::int64_t{wipe.width} * wipe.height + rippleSampleReach(wipe.width) - 1,
                            picture, scene};
    std::uint32_t pictureSamples[kChunkPixels];
    std::uint32_t sceneSamples[kChunkPixels];
    // Row by row, top to bottom, each row sampled before it is written: a sample reaching past the scene
    // image into this target reads rows this frame has already written.
    for (std::int32_t y = 0; y < wipe.height; ++y) {
        const std::int64_t rowStart = std::int64_t{y} * wipe.width;
        for (std::int32_t first = 0; first < wipe.width; first += kChunkPixels) {
            const std::int32_t count = std::min(kChunkPixels, wipe.width - first);
            const std::uint32_t* polar = wipe.polarMap + rowStart + first;
            std::uint32_t* out = target + rowStart + first;
            std::int32_t sampled = 0;
#if defined(__SSE2__)
            if (path == PixelPath::kPacked) {
                sampled = sampleChunkPacked(rounding, frame, polar, count, pictureSamples, sceneSamples);
            }
#endif
            sampleChunk(rounding, frame, polar + sampled, count - sampled, pictureSamples + sampled,
                        sceneSamples + sampled);
            std::int32_t done = 0;
#if defined(__SSE2__)
            if (path == PixelPath::kPacked) {
                done = blendChunkPacked(progress.wipeFront, polar, count, pictureSamples, sceneSamples, out);
            }
#else
            (void)path;
#endif
            blendChunkPortable(blend, progress.wipeFront, polar, done, count, pictureSamples, sceneSamples,
                               out);
        }
    }

    // The rings have travelled h profile entries; the front starts once they have moved a ring width.
    const auto travel = static_cast<float>(time * kRingSpeed);
    const float ringWidthUnits = static_cast<float>(wipe.ringWidth) / wipe.scale;
    if (ringWidthUnits < travel) {
        progress.wipeFront =
            widenFrontForFrame(truncToInt((travel - ringWidthUnits) * kFrontPerRingTravel), wipe.width);
    }
    progress.ringOffset = truncToInt(windowStart - travel);
}

}  // namespace veldrin::mainpart
