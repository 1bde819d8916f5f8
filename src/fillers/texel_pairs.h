// Texel pairs: a texture page stored a second time for the filtered fillers, every texel beside its right
// neighbour, so that one 64-bit load brings both texels of a bilinear row and a run of sixteen pixels takes
// half the loads of four separate texels each.
#pragma once

#include <cstdint>
#include <vector>

namespace veldrin {

// pairs[offset] = texel | right neighbour << 32 for the texel at that page offset (page_layout.h), the
// neighbour's column wrapping at 256 like the bilinear kernel's.
using TexelPair = std::uint64_t;

// Whether the pair kernels give the bilinear kernel's words for the page: only when no texel has a top
// byte set, which their lanes, like the vector kernels', do not model.
bool pageTakesTexelPairs(const std::uint32_t* page);

// Fills kTexturePageTexels pairs from a page.
void buildTexelPairs(const std::uint32_t* page, TexelPair* pairs);

// The pair pages of a set of texture pages, each built on its first request and kept until the set is
// cleared or destroyed. The pages must not change meanwhile.
class TexelPairPages {
  public:
    // The page's pairs, or null when the page does not take pairs (its filtered texels then come from the
    // page itself).
    const TexelPair* pairsFor(const std::uint32_t* page);
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        const std::uint32_t* page;
        std::vector<TexelPair> pairs;  // empty: the page does not take pairs
    };
    std::vector<Entry> entries_;
};

}  // namespace veldrin
