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

struct TexelRunKernels {
    const char* name;
    TexelRun nearest;   // the texel at each pixel's coordinates
    TexelRun filtered;  // the bilinear texel
    // Null in the sets without a one-pass kernel: the lit stage then takes the texels, the light and their
    // combination as separate passes.
    ModulatedRun modulated = nullptr;
    // Null in the sets without a pair kernel: the filtered fillers then read the page.
    PairRun filteredPairs = nullptr;
};

// The kernels this program draws with: the widest this processor runs, chosen once.
const TexelRunKernels& texelRunKernels();

// Every kernel set this processor runs, narrowest first (the tests compare them all).
std::vector<TexelRunKernels> runnableTexelRunKernels();

}  // namespace veldrin
