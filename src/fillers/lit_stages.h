// The lit fillers' span stages: texels, then light, then the two combined through a 256 x 256 table.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fillers/bump_page.h"
#include "fillers/fill_records.h"
#include "fillers/fill_target.h"
#include "fillers/shading_tables.h"
#include "fillers/texel_coordinates.h"
#include "fillers/texel_runs.h"

namespace veldrin {

// Row buffers hold this many pixels; longer spans are lit in pieces (the passes are per pixel, so the
// pieces give the same pixels).
inline constexpr std::int32_t kLitRowBufferLength = 1600;

// Three shading values in 8.8 (value x 256), stepped per pixel by their integer gradients. Each array has
// a fourth, unused entry, so that a span's values arrive as one 16-byte store and leave as one load.
struct ShadeSteps {
    std::uint32_t value[4];
    std::uint32_t gradient[4];

    void step() {
        value[0] += gradient[0];
        value[1] += gradient[1];
        value[2] += gradient[2];
    }
    // The values `pixels` pixels on.
    void advance(std::uint32_t pixels) {
        for (std::int32_t k = 0; k < 3; ++k) {
            value[k] += gradient[k] * pixels;
        }
    }
};

// TexturedLit light: the three levels' integer parts as one word (red << 16 | green << 8 | blue).
// Each level has an 8-bit fraction and an 8-bit integer part that wraps modulo 256.
// With SSE2 four pixels at a time: ((s >> 8) & 0xFF) << 16 is (s << 8) & 0xFF0000, and << 8 is s & 0xFF00.
inline void texturedLitLight(std::uint32_t* light, std::int32_t count, ShadeSteps& shades) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    if (count >= 4) {
        __m128i levels[3];
        __m128i steps[3];
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::uint32_t s = shades.value[k];
            const std::uint32_t g = shades.gradient[k];
            levels[k] = _mm_setr_epi32(static_cast<int>(s), static_cast<int>(s + g),
                                       static_cast<int>(s + 2 * g), static_cast<int>(s + 3 * g));
            steps[k] = _mm_set1_epi32(static_cast<int>(4 * g));
        }
        const __m128i redMask = _mm_set1_epi32(0xFF0000);
        const __m128i greenMask = _mm_set1_epi32(0xFF00);
        const __m128i blueMask = _mm_set1_epi32(0xFF);
        for (; i + 4 <= count; i += 4) {
            const __m128i red = _mm_and_si128(_mm_slli_epi32(levels[0], 8), redMask);
            const __m128i green = _mm_and_si128(levels[1], greenMask);
            const __m128i blue = _mm_and_si128(_mm_srli_epi32(levels[2], 8), blueMask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(light + i),
                             _mm_or_si128(_mm_or_si128(red, green), blue));
            for (std::int32_t k = 0; k < 3; ++k) {
                levels[k] = _mm_add_epi32(levels[k], steps[k]);
            }
        }
        shades.advance(static_cast<std::uint32_t>(i));
    }
#endif
    for (; i < count; ++i) {
        light[i] = ((shades.value[0] >> 8) & 0xFFu) << 16 | ((shades.value[1] >> 8) & 0xFFu) << 8 |
                   ((shades.value[2] >> 8) & 0xFFu);
        shades.step();
    }
}

// Inside 0..65535: the range of 8.8 coordinates on a 256-entry side (and of BumpLit's range value).
inline constexpr bool insideLightRange(std::uint32_t value) {
    return value <= 0xFFFFu;
}

// BumpLit light: a pixel is lit where its range value lies in 0..65535; its light is the light map at
// (column, row) shifted by the bump entry's offsets, dark where that leaves the map (no wrap-around);
// the light value picks the ramp's colour.
inline std::uint32_t bumpLitLight(std::uint16_t bump, const ShadeSteps& shades, const LightMap& lightMap,
                                  const LightRamp& ramp) {
    std::uint32_t lightValue = 0;
    if (insideLightRange(shades.value[0])) {
        const std::uint32_t u = shades.value[1] + static_cast<std::uint32_t>(bumpColumnOffset(bump) * 256);
        const std::uint32_t v = shades.value[2] + static_cast<std::uint32_t>(bumpRowOffset(bump) * 256);
        if (insideLightRange(u) && insideLightRange(v)) {
            lightValue = lightMap.at(v >> 8, u >> 8);
        }
    }
    return ramp.at(lightValue);
}

// Each colour byte of the texel scaled through the table by the same byte of the light
// (top bytes ignored): table[light.r][texel.r] << 16 | table[light.g][texel.g] << 8 |
// table[light.b][texel.b].
template <typename Table>
inline std::uint32_t combineLitTexel(const Table& table, std::uint32_t texel, std::uint32_t light) {
    return static_cast<std::uint32_t>(table.at((light >> 16) & 0xFF, (texel >> 16) & 0xFF)) << 16 |
           static_cast<std::uint32_t>(table.at((light >> 8) & 0xFF, (texel >> 8) & 0xFF)) << 8 |
           static_cast<std::uint32_t>(table.at(light & 0xFF, texel & 0xFF));
}

// combineLitTexel over `count` pixels.
template <typename Table>
inline void combineLit(const Table& table, const std::uint32_t* texels, const std::uint32_t* light,
                       std::uint32_t* target, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        target[i] = combineLitTexel(table, texels[i], light[i]);
    }
}

// combineLit through the modulate table, four pixels at a time with SSE2. The table holds
// floor(level x channel / 255) in every entry (its test checks all of them), and for every 16-bit product p,
// floor(p / 255) = (p x 0x8081) >> 23, so the lanes compute the entries instead of reading them.
inline void combineModulated(const ModulateTable& table, const std::uint32_t* texels,
                             const std::uint32_t* light, std::uint32_t* target, std::int32_t count) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    auto scale = [&](__m128i levels, __m128i channels) {
        const __m128i product = _mm_mullo_epi16(levels, channels);
        return _mm_srli_epi16(_mm_mulhi_epu16(product, reciprocal), 7);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light + i));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        const __m128i low = scale(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(t, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(t, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_and_si128(_mm_packus_epi16(low, high), colourBytes));
    }
#endif
    combineLit(table, texels + i, light + i, target + i, count - i);
}

// The pixel stage of TexturedLit (kBump false) and BumpLit (kBump true). The rasteriser hands it a span's
// start and shading, then its texel coordinates run by run. BumpLit lights each pixel as its run comes;
// TexturedLit queues its runs where this processor has a one-pass kernel, and otherwise lights and combines
// once the span (or a full row buffer) is in.
template <bool kBump>
class LitStage {
  public:
    LitStage(const FillTarget& target, const FillTriangle& triangle)
        : tables_(*target.tables),
          texture_(triangle.texture),
          bumpMap_(triangle.bumpMap),
          nearestRun_(texelRunKernels().nearest),
          queuedModulated_(kBump ? nullptr : texelRunKernels().queuedModulated) {}

    void beginSpan(std::uint32_t* target, const ShadeSteps& shades) {
        target_ = target;
        shades_ = shades;
        count_ = 0;
    }

    // The triangle's per-pixel steps of the shading values, which all its spans share.
    void beginTriangle(const std::uint32_t* shadeSteps) {
        for (std::int32_t k = 0; k < 3; ++k) {
            shadeSteps_[k] = shadeSteps[k];
        }
    }

    // TexturedLit runs in one pass write only their own pixels, which nothing reads before the triangle is
    // done: they wait in a queue, each with its light levels.
    bool queuesRuns() const { return queuedModulated_ != nullptr; }
    RunQueue& runQueue() { return queue_; }

    void run(std::uint32_t* /*target: the stage keeps its own cursor*/, std::int32_t count, std::uint32_t u,
             std::uint32_t du, std::uint32_t v, std::uint32_t dv) {
        if (queuedModulated_ != nullptr) {
            // Every pixel in one pass: spans of the lit fillers are mostly short, where the buffered passes
            // cost more than the pixels.
            if (queue_.full()) {
                finish();
            }
            queue_.push(QueuedRun{
                target_, count, u, du, v, dv, {shades_.value[0], shades_.value[1], shades_.value[2]}});
            shades_.advance(static_cast<std::uint32_t>(count));
            target_ += count;
            return;
        }
        if constexpr (kBump) {
            // Each pixel whole, at once: its look-ups follow one another anyway, and BumpLit spans are a few
            // pixels long, where passes through buffers cost more than the pixels.
            for (std::int32_t i = 0; i < count; ++i) {
                const std::uint32_t index = texelIndex(u, v);
                const std::uint32_t light =
                    bumpLitLight(bumpMap_[index], shades_, tables_.lightMap, tables_.lightRamp);
                target_[i] = combineLitTexel(tables_.highlight, texture_[index], light);
                shades_.step();
                u += du;
                v += dv;
            }
            target_ += count;
        } else {
            if (count_ + count > kLitRowBufferLength) {
                flush();
            }
            nearestRun_(texture_, texels_ + count_, count, u, du, v, dv);
            count_ += count;
        }
    }

    void endSpan() {
        if constexpr (!kBump) {
            if (count_ > 0) {
                flush();
            }
        }
    }

    // The queued one-pass runs through their kernel: when the queue is full, and once the triangle's rows
    // are done.
    void finish() {
        if (!queue_.empty()) {
            queuedModulated_(texture_, queue_, shadeSteps_);
            queue_.clear();
        }
    }

  private:
    void flush() {
        texturedLitLight(light_, count_, shades_);
        combineModulated(tables_.modulate, texels_, light_, target_, count_);
        target_ += count_;
        count_ = 0;
    }

    const ShadingTables& tables_;
    const std::uint32_t* texture_;
    const std::uint16_t* bumpMap_;
    const TexelRun nearestRun_;  // looked up once per triangle rather than per run
    const QueuedModulatedRuns queuedModulated_;
    std::uint32_t shadeSteps_[4] = {0, 0, 0, 0};
    RunQueue queue_;
    std::uint32_t* target_ = nullptr;
    ShadeSteps shades_{};
    std::int32_t count_ = 0;
    // TexturedLit's passes, where they are not done in one.
    std::uint32_t texels_[kBump ? 1 : kLitRowBufferLength];
    std::uint32_t light_[kBump ? 1 : kLitRowBufferLength];
};

}  // namespace veldrin
