// The perspective rows of one triangle set up a batch at a time: the divisions and ceilings that give each of
// their runs its texel coordinates and steps, sixteen rows at once with AVX-512.
#pragma once

#include <cstdint>

#include "fillers/texel_runs.h"

namespace veldrin {

inline constexpr std::int32_t kRowsPerBatch = 16;
// A wider span is set up on its own.
inline constexpr std::int32_t kWidestBatchedSpan = 256;
inline constexpr std::int32_t kRunsPerBatchedSpan = kWidestBatchedSpan / 16;
// Slots of a row's attributes: u', v', w' (u and v times invDepth, invDepth), then the three shading values
// of the lit fillers.
inline constexpr std::int32_t kBatchedSlots = 6;

// Rows of one triangle in drawing order, each with its span and the left edge's attributes.
struct PerspectiveRowBatch {
    std::int32_t count = 0;
    std::int32_t runs = 0;                     // of all the spans together
    std::uint32_t* pixels[kRowsPerBatch];      // a span's first pixel
    std::int32_t width[kRowsPerBatch];         // 1 .. kWidestBatchedSpan
    std::int32_t leftFraction[kRowsPerBatch];  // the left edge's fraction of a pixel, 0 .. 2^20 - 1 (12.20)
    float attributes[kBatchedSlots][kRowsPerBatch];
};

// The triangle's per-pixel gradients of the slots, and the integer steps of its shading values.
struct RowBatchGradients {
    float perPixel[kBatchedSlots];
    std::uint32_t shadeStep[3];
};

// Queues every run of the batch's spans, each exactly as the rasteriser's one-span set-up gives it (lit: with
// its light levels too), in an order of its own: the runs of a triangle write pixels of their own, so any
// order draws the same. The queue must have room for batch.runs more.
// False, with nothing queued, when a value lies where the vector lanes do not give the exact ceiling
// (outside the 32-bit range, NaN): the caller then sets the spans up one at a time.
using RowBatchSetup = bool (*)(const PerspectiveRowBatch& batch, const RowBatchGradients& gradients, bool lit,
                               RunQueue& queue);

// This processor's batch set-up; null where there is none (spans are then set up one at a time).
RowBatchSetup rowBatchSetup();

}  // namespace veldrin
