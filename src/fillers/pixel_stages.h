// The unlit fillers' pixel stages: nearest or bilinear texel, opaque or averaged with the frame.
#pragma once

#include <cstdint>

#include "fillers/bilinear_kernel.h"
#include "fillers/fill_records.h"
#include "fillers/fill_target.h"
#include "fillers/lit_stages.h"
#include "fillers/texel_coordinates.h"
#include "fillers/texel_runs.h"

namespace veldrin {

// kFiltered: bilinear texel instead of nearest; kHalf: averaged 50/50 with the frame pixel.
template <bool kFiltered, bool kHalf>
class UnlitStage {
  public:
    UnlitStage(const FillTarget& /*target*/, const FillTriangle& triangle)
        : texture_(triangle.texture),
          texelRun_(kFiltered ? texelRunKernels().filtered : texelRunKernels().nearest),
          pairs_(triangle.texelPairs),
          pairRun_(kFiltered && pairs_ != nullptr ? texelRunKernels().filteredPairs : nullptr) {}

    void beginSpan(std::uint32_t* /*target*/, const ShadeSteps& /*shades*/) {}

    void run(std::uint32_t* target, std::int32_t count, std::uint32_t u, std::uint32_t du, std::uint32_t v,
             std::uint32_t dv) {
        if constexpr (kFiltered) {
            runFiltered(target, count, u, du, v, dv);
        } else if constexpr (kHalf) {
            for (std::int32_t i = 0; i < count; ++i) {
                target[i] = averagePixels(target[i], texture_[texelIndex(u, v)]);
                u += du;
                v += dv;
            }
        } else {
            texelRun_(texture_, target, count, u, du, v, dv);
        }
    }

    void endSpan() {}

  private:
    // Opaque texels go straight to the frame (the run kernel writes exactly `count` words); averaged ones a
    // piece at a time through a buffer, then blended.
    void runFiltered(std::uint32_t* target, std::int32_t count, std::uint32_t u, std::uint32_t du,
                     std::uint32_t v, std::uint32_t dv) {
        if constexpr (!kHalf) {
            filteredTexels(target, count, u, du, v, dv);
        } else {
            constexpr std::int32_t kPiece = 64;
            std::uint32_t texels[kPiece];
            while (count > 0) {
                const std::int32_t n = count < kPiece ? count : kPiece;
                filteredTexels(texels, n, u, du, v, dv);
                for (std::int32_t i = 0; i < n; ++i) {
                    target[i] = averagePixels(target[i], texels[i]);
                }
                u += du * static_cast<std::uint32_t>(n);
                v += dv * static_cast<std::uint32_t>(n);
                target += n;
                count -= n;
            }
        }
    }

    // From the texel pairs where the triangle has them and this processor a kernel for them.
    void filteredTexels(std::uint32_t* out, std::int32_t count, std::uint32_t u, std::uint32_t du,
                        std::uint32_t v, std::uint32_t dv) {
        if (pairRun_ != nullptr) {
            pairRun_(pairs_, out, count, u, du, v, dv);
        } else {
            texelRun_(texture_, out, count, u, du, v, dv);
        }
    }

    const std::uint32_t* texture_;
    // This processor's kernels, looked up once per triangle rather than per run.
    const TexelRun texelRun_;
    const std::uint64_t* pairs_;
    const PairRun pairRun_;
};

}  // namespace veldrin
