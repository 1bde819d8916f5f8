// The wave dissolve: per-frame column and row maps from the record's wave, then a gather and one blend
// weight for every pixel.
#include "mainpart/wave_dissolve.h"

#include <algorithm>
#include <cstring>

#include "shell/float_functions.h"
#include "shell/rounding.h"

namespace veldrin::mainpart {
namespace {

constexpr float kWaveTwoPi = 6.28318f;
constexpr std::int32_t kHighestWeight = kBlendSteps - 1;
constexpr double kSecondsPerMs = 0.001;
// How the wave changes with the seconds s since the transition began: the phase runs at 15 per second,
// the amplitude falls from 5 pixels to nothing in 2 s, the frequencies fall to a floor of 3 waves, and
// the weight of the target frame climbs one eighth every 1/6 s.
constexpr double kPhasePerSecond = 15.0;
constexpr double kStartAmplitude = 5.0;
constexpr double kAmplitudeFallPerSecond = 2.5;
constexpr double kStartColumnFrequency = 12.0;
constexpr double kColumnFrequencyFallPerSecond = 1.0;
constexpr double kStartRowFrequency = 15.0;
constexpr double kRowFrequencyFallPerSecond = 1.5;
constexpr double kLowestFrequency = 3.0;
constexpr double kWeightPerSecond = 6.0;

// map[i] = i + trunc(amplitude x sin(frequency x (i / count) x 2 pi - phase)), clamped to 0..count-1; each
// operation in single precision, left to right.
void fillWaveMap(std::int32_t* map, std::int32_t count, float amplitude, float frequency, float phase) {
    const auto size = static_cast<float>(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const float angle = frequency * (static_cast<float>(i) / size) * kWaveTwoPi - phase;
        map[i] = std::clamp(i + truncToInt(amplitude * sinF(angle)), 0, count - 1);
    }
}

void blendRowPortable(const BlendTable& blend, std::int32_t k, const std::int32_t* columnMap,
                      std::int32_t from, std::int32_t width, const std::uint32_t* firstRow,
                      const std::uint32_t* wavedRow, std::uint32_t* out) {
    const BlendRoutine routine = blend.routines[k];
    for (std::int32_t x = from; x < width; ++x) {
        out[x] = routine(firstRow[x], wavedRow[columnMap[x]]);
    }
}

#if defined(__SSE2__)
std::int32_t blendRowPacked(const PackedWeights& k, const std::int32_t* columnMap, std::int32_t width,
                            const std::uint32_t* firstRow, const std::uint32_t* wavedRow,
                            std::uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i a = loadFourPixels(firstRow + x);
        const std::int32_t* column = columnMap + x;
        const __m128i b = gatherFourPixels(wavedRow, column[0], column[1], column[2], column[3]);
        const __m128i black = _mm_cmpeq_epi32(b, zero);
        const __m128i mixed = blendFourPixels(a, b, k);
        storeFourPixels(out + x, _mm_or_si128(_mm_and_si128(black, a), _mm_andnot_si128(black, mixed)));
    }
    return x;
}
#endif

// The wave for the frame after one drawn `elapsed` ms into the transition.
void advanceWave(WaveDissolve& wave, std::int32_t elapsed) {
    const double s = elapsed * kSecondsPerMs;
    const auto phase = static_cast<float>(kPhasePerSecond * s);
    wave.columnPhase = phase;
    wave.rowPhase = phase;
    const auto amplitude = static_cast<float>(std::max(kStartAmplitude - kAmplitudeFallPerSecond * s, 0.0));
    wave.columnAmplitude = amplitude;
    wave.rowAmplitude = amplitude;
    wave.columnFrequency = static_cast<float>(
        std::max(kStartColumnFrequency - kColumnFrequencyFallPerSecond * s, kLowestFrequency));
    wave.rowFrequency =
        static_cast<float>(std::max(kStartRowFrequency - kRowFrequencyFallPerSecond * s, kLowestFrequency));
    wave.blend = static_cast<float>(kWeightPerSecond * s);
}

}  // namespace

void waveDissolveFrame(WaveDissolve& wave, const BlendTable& blend, std::int32_t elapsed,
                       const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* target,
                       PixelPath path) {
    const std::int32_t width = wave.width;
    fillWaveMap(wave.columnMap, width, wave.columnAmplitude, wave.columnFrequency, wave.columnPhase);
    fillWaveMap(wave.rowMap, wave.height, wave.rowAmplitude, wave.rowFrequency, wave.rowPhase);
    const std::int32_t k = std::clamp(truncToInt(wave.blend), 0, kHighestWeight);
#if defined(__SSE2__)
    const PackedWeights packedK = clampAndSpreadWeights(_mm_set1_epi32(k));
#endif
    for (std::int32_t y = 0; y < wave.height; ++y) {
        const std::int64_t rowStart = std::int64_t{y} * width;
        const std::uint32_t* firstRow = from + rowStart;
        std::uint32_t* out = target + rowStart;
        if (k == 0) {
            std::memcpy(out, firstRow, static_cast<std::size_t>(width) * sizeof *out);  // routine 0: `from`
            continue;
        }
        const std::uint32_t* wavedRow = to + std::int64_t{wave.rowMap[y]} * width;
        std::int32_t done = 0;
#if defined(__SSE2__)
        if (path == PixelPath::kPacked) {
            done = blendRowPacked(packedK, wave.columnMap, width, firstRow, wavedRow, out);
        }
#else
        (void)path;
#endif
        blendRowPortable(blend, k, wave.columnMap, done, width, firstRow, wavedRow, out);
    }
    advanceWave(wave, elapsed);
}

}  // namespace veldrin::mainpart
