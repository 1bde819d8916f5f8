// Texel pairs, built from their pages.
#include "fillers/texel_pairs.h"

#include <algorithm>

#include "fillers/fill_records.h"
#include "fillers/page_layout.h"

namespace veldrin {

// True only when no texel in the page's kTexturePageTexels words has any top-byte bit set; the
// scan stops at the first texel that has one.
bool pageTakesTexelPairs(const std::uint32_t* page) {
    constexpr std::uint32_t kTopByte = 0xFF000000u;
    return std::none_of(page, page + kTexturePageTexels,
                        [](std::uint32_t texel) { return (texel & kTopByte) != 0; });
}

void buildTexelPairs(const std::uint32_t* page, TexelPair* pairs) {
    for (std::uint32_t row = 0; row < kPageSide; ++row) {
        for (std::uint32_t column = 0; column < kPageSide; ++column) {
            const std::uint32_t offset = pageOffset(row, column);
            // The cast to TexelPair comes before the shift so the neighbour lands in the high 32
            // bits; shifting a 32-bit word by 32 would be undefined.
            pairs[offset] = page[offset] | TexelPair{page[pageOffset(row, column + 1)]} << 32;
        }
    }
}

const TexelPair* TexelPairPages::pairsFor(const std::uint32_t* page) {
    auto known = std::find_if(entries_.begin(), entries_.end(),
                              [page](const Entry& entry) { return entry.page == page; });
    // A page that fails the check still gets an entry with empty pairs, so later requests skip the
    // rescan and return null.
    if (known == entries_.end()) {
        Entry entry{page, {}};
        if (pageTakesTexelPairs(page)) {
            entry.pairs.resize(static_cast<std::size_t>(kTexturePageTexels));
            buildTexelPairs(page, entry.pairs.data());
        }
        known = entries_.insert(entries_.end(), std::move(entry));
    }
    // The pointer stays valid until clear() or destruction, since inserting moves entries without
    // moving their pair buffers.
    return known->pairs.empty() ? nullptr : known->pairs.data();
}

}  // namespace veldrin
