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

#define VELDRIN_AVX512 __attribute__((target("avx512f,popcnt")))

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

// The lanes of `active` packed to the front and stored at `to`, which has room for all sixteen; the
// count of stored lanes.
VELDRIN_AVX512 std::int32_t storeActive(std::uint32_t* to, __mmask16 active, __m512i lanes) {
    _mm512_storeu_si512(to, _mm512_maskz_compress_epi32(active, lanes));
    return _mm_popcnt_u32(active);
}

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

    // The light levels at each row's first run, and what a run of sixteen pixels adds to them.
    __m512i levels[3];
    __m512i levelSteps[3];
    if (lit) {
        for (std::int32_t k = 0; k < 3; ++k) {
            const __m512 level = atSamplePoints(batch, gradients, rows, prestep, rasteriser::kSlotShade + k);
            exact &= static_cast<__mmask16>(insideIntRange(level) | ~rows);
            levels[k] = ceilings(level);
            levelSteps[k] = _mm512_set1_epi32(
                static_cast<int>(gradients.shadeStep[k] * static_cast<std::uint32_t>(kPerspectiveRunLength)));
        }
    }

    // Where each row's run begins, eight rows to a vector.
    __m512i firstPixels = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(rows), batch.pixels);
    __m512i lastPixels = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(rows >> 8), batch.pixels + 8);
    const __m512i runBytes =
        _mm512_set1_epi64(static_cast<long long>(kPerspectiveRunLength * sizeof(std::uint32_t)));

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
    // The runs go to the queue run by run, each time those of every row that still has one: the order of a
    // triangle's runs is free, as each writes pixels of its own. Nothing counts as queued until every
    // value has proved exact.
    std::int32_t queued = queue.count;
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

        const auto firstActive = static_cast<__mmask8>(active);
        const auto lastActive = static_cast<__mmask8>(active >> 8);
        _mm512_storeu_si512(queue.out + queued, _mm512_maskz_compress_epi64(firstActive, firstPixels));
        _mm512_storeu_si512(queue.out + queued + _mm_popcnt_u32(firstActive),
                            _mm512_maskz_compress_epi64(lastActive, lastPixels));
        storeActive(reinterpret_cast<std::uint32_t*>(queue.length + queued), active, count);
        storeActive(queue.u + queued, active, ceilings(startU));
        storeActive(queue.du + queued, active, ceilings(stepU));
        storeActive(queue.v + queued, active, ceilings(startV));
        storeActive(queue.dv + queued, active, ceilings(stepV));
        if (lit) {
            storeActive(queue.red + queued, active, levels[0]);
            storeActive(queue.green + queued, active, levels[1]);
            storeActive(queue.blue + queued, active, levels[2]);
            for (std::int32_t k = 0; k < 3; ++k) {
                levels[k] = _mm512_add_epi32(levels[k], levelSteps[k]);
            }
        }
        queued += _mm_popcnt_u32(active);

        firstPixels = _mm512_add_epi64(firstPixels, runBytes);
        lastPixels = _mm512_add_epi64(lastPixels, runBytes);
        startU = endU;
        startV = endV;
        remaining = _mm512_sub_epi32(remaining, runLength);
    }
    if (exact != 0xFFFF) {
        return false;
    }
    queue.count = queued;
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
