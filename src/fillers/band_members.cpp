// Picking out a band's entries: each worker scans the whole draw list for the bands it takes, so the scan
// is made without branches to mispredict, and with AVX-512 sixteen entries at a time.
#include "fillers/band_members.h"

#include <cstddef>

#include "shell/vector_kernels.h"

namespace veldrin {
namespace {

// The vector pick reads an entry's two rows as one 32-bit word: firstRow in its low half.
static_assert(sizeof(DrawEntry) == 16 && offsetof(DrawEntry, firstRow) == 4 &&
              offsetof(DrawEntry, lastRow) == 6);

bool reachesBand(const DrawEntry& entry, const RowShare& band) {
    return entry.lastRow >= band.bandFirst && entry.firstRow < band.bandEnd;
}

// Entries first .. count - 1 one at a time, after the `found` members picked before; the new count.
std::int32_t pickOneByOne(const DrawEntry* entries, std::int32_t first, std::int32_t count,
                          const RowShare& band, std::int32_t* members, std::int32_t found) {
    for (std::int32_t i = first; i < count; ++i) {
        members[found] = i;
        found += reachesBand(entries[i], band) ? 1 : 0;
    }
    return found;
}

#if defined(VELDRIN_X86_KERNELS)

#define VELDRIN_AVX512 __attribute__((target("avx512f,popcnt")))

VELDRIN_BEGIN_AVX512_KERNELS

VELDRIN_AVX512 std::int32_t bandMembersSixteen(const DrawEntry* entries, std::int32_t count,
                                               const RowShare& band, std::int32_t* members) {
    // The row words of entries 0..7 of two groups of four (one entry is four words, its rows the second).
    const __m512i rowWords = _mm512_setr_epi32(1, 5, 9, 13, 17, 21, 25, 29, 1, 5, 9, 13, 17, 21, 25, 29);
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i bandFirst = _mm512_set1_epi32(band.bandFirst);
    const __m512i bandEnd = _mm512_set1_epi32(band.bandEnd);
    std::int32_t found = 0;
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* words = reinterpret_cast<const std::int32_t*>(entries + i);
        const __m512i firstEight =
            _mm512_permutex2var_epi32(_mm512_loadu_si512(words), rowWords, _mm512_loadu_si512(words + 16));
        const __m512i lastEight = _mm512_permutex2var_epi32(_mm512_loadu_si512(words + 32), rowWords,
                                                            _mm512_loadu_si512(words + 48));
        const __m512i rows = _mm512_inserti64x4(firstEight, _mm512_castsi512_si256(lastEight), 1);
        const __m512i firstRow = _mm512_srai_epi32(_mm512_slli_epi32(rows, 16), 16);
        const __m512i lastRow = _mm512_srai_epi32(rows, 16);
        const __mmask16 reaches =
            _mm512_cmpge_epi32_mask(lastRow, bandFirst) & _mm512_cmplt_epi32_mask(firstRow, bandEnd);
        _mm512_storeu_si512(members + found, _mm512_maskz_compress_epi32(
                                                 reaches, _mm512_add_epi32(lanes, _mm512_set1_epi32(i))));
        found += _mm_popcnt_u32(reaches);
    }
    return pickOneByOne(entries, i, count, band, members, found);
}

VELDRIN_END_AVX512_KERNELS

#undef VELDRIN_AVX512

#endif  // VELDRIN_X86_KERNELS

}  // namespace

std::int32_t bandMembersOneByOne(const DrawEntry* entries, std::int32_t count, const RowShare& band,
                                 std::int32_t* members) {
    return pickOneByOne(entries, 0, count, band, members, 0);
}

BandMembers bandMembers() {
#if defined(VELDRIN_X86_KERNELS)
    static const BandMembers pick = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? &bandMembersSixteen : &bandMembersOneByOne;
    }();
    return pick;
#else
    return &bandMembersOneByOne;
#endif
}

}  // namespace veldrin
