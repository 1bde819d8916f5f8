// The batch set-up of perspective rows with AVX-512: each lane follows one row's span through its runs with
// the same 32-bit float operations, in the same order, as the one-span set-up (the build contracts no
// multiply-adds), and rounds up with the conversion's own upward mode, which is the ceiling for every value
// inside the 32-bit range.
#include "fillers/span_runs.h"

#include "fillers/rasteriser.h"
#include "shell/vector_kernels.h"

namespace veldrin {
namespace {

#if defined(VELDRIN_X86_KERNELS)

#define VELDRIN_AVX512 __attribute__((target("avx512f")))

VELDRIN_BEGIN_AVX512_KERNELS

// The lanes whose value has an exact vector ceiling: strictly inside (-2^31, 2^31), which NaN is not.
VELDRIN_AVX512 __mmask16 insideIntRange(__m512 x) {
    return _mm512_cmp_ps_mask(x, _mm512_set1_ps(-2147483648.0f), _CMP_GT_OQ) &
           _mm512_cmp_ps_mask(x, _mm512_set1_ps(2147483648.0f), _CMP_LT_OQ);
}

VELDRIN_AVX512 __m512i ceilings(__m512 x) {
    return _mm512_cvt_roundps_epi32(x, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}

// A slot's value at each span's sample point: the left edge's value plus the prestep times the gradient.
VELDRIN_AVX512 __m512 atSamplePoints(const PerspectiveRowBatch& batch, const RowBatchGradients& gradients,
                                     __mmask16 rows, __m512 prestep, std::int32_t slot) {
    return _mm512_add_ps(_mm512_maskz_loadu_ps(rows, batch.attributes[slot]),
                         _mm512_mul_ps(prestep, _mm512_set1_ps(gradients.perPixel[slot])));
}

// Each run's ceilings, [run][row].
struct RunCeilings {
    std::uint32_t u[kRunsPerBatchedSpan][kRowsPerBatch];
    std::uint32_t du[kRunsPerBatchedSpan][kRowsPerBatch];
    std::uint32_t v[kRunsPerBatchedSpan][kRowsPerBatch];
    std::uint32_t dv[kRunsPerBatchedSpan][kRowsPerBatch];
};

VELDRIN_AVX512 bool setUpRowBatchSixteen(const PerspectiveRowBatch& batch, const RowBatchGradients& gradients,
                                         bool lit, RunQueue& queue) {
    const __mmask16 rows = static_cast<__mmask16>((1u << batch.count) - 1);
    const __m512i fraction = _mm512_maskz_loadu_epi32(rows, batch.leftFraction);
    const __m512 prestep =
        _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_sub_epi32(_mm512_set1_epi32(kOne12_20), fraction)),
                      _mm512_set1_ps(1.0f / static_cast<float>(kOne12_20)));
    __m512 u = atSamplePoints(batch, gradients, rows, prestep, rasteriser::kSlotU);
    __m512 v = atSamplePoints(batch, gradients, rows, prestep, rasteriser::kSlotV);
    // Lanes without a row divide by 1.
    __m512 w = _mm512_mask_blend_ps(rows, _mm512_set1_ps(1.0f),
                                    atSamplePoints(batch, gradients, rows, prestep, rasteriser::kSlotW));
    __mmask16 exact = 0xFFFF;

    alignas(64) std::uint32_t levels[3][kRowsPerBatch];
    if (lit) {
        for (std::int32_t k = 0; k < 3; ++k) {
            const __m512 level = atSamplePoints(batch, gradients, rows, prestep, rasteriser::kSlotShade + k);
            exact &= static_cast<__mmask16>(insideIntRange(level) | ~rows);
            _mm512_store_si512(levels[k], ceilings(level));
        }
    }

    const __m512 uStep = _mm512_set1_ps(gradients.perPixel[rasteriser::kSlotU]);
    const __m512 vStep = _mm512_set1_ps(gradients.perPixel[rasteriser::kSlotV]);
    const __m512 wStep = _mm512_set1_ps(gradients.perPixel[rasteriser::kSlotW]);
    // runReciprocal[1..16] in lanes 0..15, picked by a run's length - 1.
    const __m512 reciprocals = _mm512_loadu_ps(runReciprocal + 1);
    const __m512i runLength = _mm512_set1_epi32(kPerspectiveRunLength);
    const __m512i zero = _mm512_setzero_si512();
    __m512i remaining = _mm512_maskz_loadu_epi32(rows, batch.width);
    __m512 reciprocal = _mm512_div_ps(_mm512_set1_ps(1.0f), w);
    __m512 startU = _mm512_mul_ps(u, reciprocal);
    __m512 startV = _mm512_mul_ps(v, reciprocal);
    alignas(64) RunCeilings runs;
    for (std::int32_t run = 0; run < kRunsPerBatchedSpan; ++run) {
        const __mmask16 active = _mm512_cmpgt_epi32_mask(remaining, zero);
        if (active == 0) {
            break;
        }
        const __m512i count = _mm512_min_epi32(remaining, runLength);
        const __m512 length = _mm512_cvtepi32_ps(count);
        u = _mm512_add_ps(u, _mm512_mul_ps(length, uStep));
        v = _mm512_add_ps(v, _mm512_mul_ps(length, vStep));
        // Finished lanes keep their last divisor.
        w = _mm512_mask_add_ps(w, active, w, _mm512_mul_ps(length, wStep));
        reciprocal = _mm512_div_ps(_mm512_set1_ps(1.0f), w);
        const __m512 endU = _mm512_mul_ps(u, reciprocal);
        const __m512 endV = _mm512_mul_ps(v, reciprocal);
        const __m512 perPixel = _mm512_permutexvar_ps(
            _mm512_max_epi32(_mm512_sub_epi32(count, _mm512_set1_epi32(1)), zero), reciprocals);
        const __m512 stepU = _mm512_mul_ps(_mm512_sub_ps(endU, startU), perPixel);
        const __m512 stepV = _mm512_mul_ps(_mm512_sub_ps(endV, startV), perPixel);
        const __mmask16 inside =
            insideIntRange(startU) & insideIntRange(stepU) & insideIntRange(startV) & insideIntRange(stepV);
        exact &= static_cast<__mmask16>(inside | ~active);
        _mm512_store_si512(runs.u[run], ceilings(startU));
        _mm512_store_si512(runs.du[run], ceilings(stepU));
        _mm512_store_si512(runs.v[run], ceilings(startV));
        _mm512_store_si512(runs.dv[run], ceilings(stepV));
        startU = endU;
        startV = endV;
        remaining = _mm512_sub_epi32(remaining, runLength);
    }
    if (exact != 0xFFFF) {
        return false;
    }

    // The runs in drawing order. The light levels stay in registers: a level stored alone and read back
    // with its neighbour would wait for both stores to reach the cache.
    QueuedRun* out = queue.runs + queue.count;
    const std::uint32_t redStep = lit ? gradients.shadeStep[0] : 0;
    const std::uint32_t greenStep = lit ? gradients.shadeStep[1] : 0;
    const std::uint32_t blueStep = lit ? gradients.shadeStep[2] : 0;
    for (std::int32_t k = 0; k < batch.count; ++k) {
        std::uint32_t* pixels = batch.pixels[k];
        std::uint32_t red = lit ? levels[0][k] : 0;
        std::uint32_t green = lit ? levels[1][k] : 0;
        std::uint32_t blue = lit ? levels[2][k] : 0;
        std::int32_t left = batch.width[k];
        for (std::int32_t run = 0; left > 0; ++run, ++out) {
            const std::int32_t count = left < kPerspectiveRunLength ? left : kPerspectiveRunLength;
            *out = QueuedRun{pixels,         count,           runs.u[run][k],    runs.du[run][k],
                             runs.v[run][k], runs.dv[run][k], {red, green, blue}};
            const auto pixelCount = static_cast<std::uint32_t>(count);
            red += redStep * pixelCount;
            green += greenStep * pixelCount;
            blue += blueStep * pixelCount;
            pixels += count;
            left -= count;
        }
    }
    queue.count = static_cast<std::int32_t>(out - queue.runs);
    return true;
}

VELDRIN_END_AVX512_KERNELS

#undef VELDRIN_AVX512

#endif  // VELDRIN_X86_KERNELS

}  // namespace

RowBatchSetup rowBatchSetup() {
#if defined(VELDRIN_X86_KERNELS)
    static const RowBatchSetup setup = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? &setUpRowBatchSixteen : nullptr;
    }();
    return setup;
#else
    return nullptr;
#endif
}

}  // namespace veldrin
