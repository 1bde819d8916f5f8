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
          pairRun_(kFiltered && pairs_ != nullptr ? texelRunKernels().filteredPairs : nullptr),
          queuedTexels_(kFiltered ? texelRunKernels().queuedFiltered : texelRunKernels().queuedNearest),
          queuedPairs_(kFiltered && pairs_ != nullptr ? texelRunKernels().queuedFilteredPairs : nullptr) {}

    void beginTriangle(const std::uint32_t* /*shadeSteps*/) {}
    void beginSpan(std::uint32_t* /*target*/, const ShadeSteps& /*shades*/) {}

    // Opaque runs write only their own pixels, which nothing reads before the triangle is done: they wait
    // in a queue. Averaged runs read the frame and are drawn at once.
    bool queuesRuns() const { return !kHalf; }
    RunQueue& runQueue() { return queue_; }

    void run(std::uint32_t* target, std::int32_t count, std::uint32_t u, std::uint32_t du, std::uint32_t v,
             std::uint32_t dv) {
        if constexpr (!kHalf) {
            if (queue_.full()) {
                finish();
            }
            queue_.push(QueuedRun{target, count, u, du, v, dv, {}});
        } else if constexpr (kFiltered) {
            runFilteredHalf(target, count, u, du, v, dv);
        } else {
            for (std::int32_t i = 0; i < count; ++i) {
                target[i] = averagePixels(target[i], texture_[texelIndex(u, v)]);
                u += du;
                v += dv;
            }
        }
    }

    void endSpan() {}

    // The queued runs through their kernel: when the queue is full, and once the triangle's rows are done.
    void finish() {
        if constexpr (!kHalf) {
            if (queue_.empty()) {
                return;
            }
            if (queuedPairs_ != nullptr) {
                queuedPairs_(pairs_, queue_);
            } else {
                queuedTexels_(texture_, queue_);
            }
            queue_.clear();
        }
    }

  private:
    // Averaged texels go a piece at a time through a buffer, then are blended with the frame.
    void runFilteredHalf(std::uint32_t* target, std::int32_t count, std::uint32_t u, std::uint32_t du,
                         std::uint32_t v, std::uint32_t dv) {
        constexpr std::int32_t kPiece = 64;
        std::uint32_t texels[kPiece];
        while (count > 0) {
            const std::int32_t n = count < kPiece ? count : kPiece;
            if (pairRun_ != nullptr) {
                pairRun_(pairs_, texels, n, u, du, v, dv);
            } else {
                texelRun_(texture_, texels, n, u, du, v, dv);
            }
            for (std::int32_t i = 0; i < n; ++i) {
                target[i] = averagePixels(target[i], texels[i]);
            }
            u += du * static_cast<std::uint32_t>(n);
            v += dv * static_cast<std::uint32_t>(n);
            target += n;
            count -= n;
        }
    }

    const std::uint32_t* texture_;
    // This processor's kernels, looked up once per triangle rather than per run; the pair kernels where the
    // triangle has the page's texel pairs, which give the same texels sooner.
    const TexelRun texelRun_;
    const std::uint64_t* pairs_;
    const PairRun pairRun_;
    const QueuedTexelRuns queuedTexels_;
    const QueuedPairRuns queuedPairs_;
    RunQueue queue_;
};

}  // namespace veldrin
