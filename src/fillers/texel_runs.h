// Texel runs: the texels of a span's pixels, many at a time, with the widest vector kernels the processor
// runs. Every kernel gives each pixel exactly the bits of the one-texel functions (texelIndex,
// filteredTexel).
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin {

// The texels of `count` pixels from coordinates (u, v) stepping by (du, dv), into out[0..count-1]; nothing
// past it is written.
using TexelRun = void (*)(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                          std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv);

// TexturedLit pixels straight from the texture: pixel i's light levels are (shades[k] + i x gradients[k])
// >> 8 for red, green and blue (each wrapping at 256), and each colour byte of its nearest texel is
// scaled by its level, floor(level x channel / 255) (the modulate table's entries); the top byte is 0.
using ModulatedRun = void (*)(const std::uint32_t* texture, std::uint32_t* out, std::int32_t count,
                              std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv,
                              const std::uint32_t* shades, const std::uint32_t* gradients);

// The bilinear texels of `count` pixels from a page's texel pairs (texel_pairs.h): exactly what `filtered`
// gives from the page, for a page that takes pairs.
using PairRun = void (*)(const std::uint64_t* pairs, std::uint32_t* out, std::int32_t count, std::uint32_t u,
                         std::uint32_t du, std::uint32_t v, std::uint32_t dv);

// One run of pixels waiting for its kernel. A triangle's runs are queued and then go through their kernel
// together, so that the texel look-ups of one run overlap the set-up and look-ups of the next rather than
// wait for them.
struct QueuedRun {
    std::uint32_t* out;
    std::int32_t count;
    std::uint32_t u;
    std::uint32_t du;
    std::uint32_t v;
    std::uint32_t dv;
    std::uint32_t shades[3];  // modulated runs: the three light levels (8.8) at the run's first pixel
};

// Runs waiting for their kernel; a stage hands them over when the queue is full and when its triangle is
// done. The runs are kept field by field, so that a batch set-up (span_runs.h) can store the runs of
// sixteen rows with a few vector stores.
struct RunQueue {
    // Room for a batch of sixteen rows' runs (span_runs.h).
    static constexpr std::int32_t kCapacity = 256;
    // A batch set-up stores sixteen entries at a time and keeps only the runs among them: each field has
    // room for such a store that begins at the last run.
    static constexpr std::int32_t kRoom = kCapacity + 16;

    bool empty() const { return count == 0; }
    bool full() const { return count == kCapacity; }
    bool hasRoomFor(std::int32_t runs) const { return count + runs <= kCapacity; }
    void push(const QueuedRun& run) {
        out[count] = run.out;
        length[count] = run.count;
        u[count] = run.u;
        du[count] = run.du;
        v[count] = run.v;
        dv[count] = run.dv;
        red[count] = run.shades[0];
        green[count] = run.shades[1];
        blue[count] = run.shades[2];
        ++count;
    }
    QueuedRun at(std::int32_t i) const {
        return QueuedRun{out[i], length[i], u[i], du[i], v[i], dv[i], {red[i], green[i], blue[i]}};
    }
    void clear() { count = 0; }

    std::int32_t count = 0;
    alignas(64) std::uint32_t* out[kRoom];
    alignas(64) std::int32_t length[kRoom];
    alignas(64) std::uint32_t u[kRoom];
    alignas(64) std::uint32_t du[kRoom];
    alignas(64) std::uint32_t v[kRoom];
    alignas(64) std::uint32_t dv[kRoom];
    // Modulated runs only: the light levels at each run's first pixel.
    alignas(64) std::uint32_t red[kRoom];
    alignas(64) std::uint32_t green[kRoom];
    alignas(64) std::uint32_t blue[kRoom];
};

// The kernels above over a queue of runs: each run exactly as the one-run kernel gives it.
using QueuedTexelRuns = void (*)(const std::uint32_t* texture, const RunQueue& queue);
using QueuedPairRuns = void (*)(const std::uint64_t* pairs, const RunQueue& queue);
// Every run with the same per-pixel gradients of the light levels.
using QueuedModulatedRuns = void (*)(const std::uint32_t* texture, const RunQueue& queue,
                                     const std::uint32_t* gradients);

struct TexelRunKernels {
    const char* name;
    TexelRun nearest;   // the texel at each pixel's coordinates
    TexelRun filtered;  // the bilinear texel
    // Null in the sets without a one-pass kernel: the lit stage then takes the texels, the light and their
    // combination as separate passes.
    ModulatedRun modulated = nullptr;
    // Null in the sets without a pair kernel: the filtered fillers then read the page.
    PairRun filteredPairs = nullptr;
    // The same kernels over queues (null where the one-run kernel is).
    QueuedTexelRuns queuedNearest = nullptr;
    QueuedTexelRuns queuedFiltered = nullptr;
    QueuedModulatedRuns queuedModulated = nullptr;
    QueuedPairRuns queuedFilteredPairs = nullptr;
};

// The kernels this program draws with: the widest this processor runs, chosen once.
const TexelRunKernels& texelRunKernels();

// Every kernel set this processor runs, narrowest first (the tests compare them all).
std::vector<TexelRunKernels> runnableTexelRunKernels();

}  // namespace veldrin
