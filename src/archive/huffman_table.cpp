// Building canonical Huffman decoding tables.
#include "archive/huffman_table.h"

#include <algorithm>

#include "archive/compression_format.h"

namespace veldrin {

bool makeDecodeTable(int symbolCount, std::span<const std::uint8_t> lengths, int tableBits,
                     std::span<std::uint16_t> table, HuffmanTree& tree) {
    // count[0] counts the unused symbols and takes no part in the completeness check.
    std::uint32_t count[kMaxCodeLength + 1] = {};
    for (int symbol = 0; symbol < symbolCount; ++symbol) {
        if (lengths[symbol] > kMaxCodeLength) {
            return false;
        }
        ++count[lengths[symbol]];
    }

    // start[len]: the first code of that length, left-aligned in 16 bits. A complete code
    // fills the 16-bit space exactly.
    std::uint32_t start[kMaxCodeLength + 2];
    start[1] = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        start[len + 1] = start[len] + (count[len] << (kMaxCodeLength - len));
    }
    // For example, lengths {1, 2, 2} give start[2] = 32768 and start[3] = 32768 + 2 × 16384 =
    // 65536, a complete code. An over-full or under-full set fails here before anything is
    // written.
    if (start[kMaxCodeLength + 1] != (1u << kMaxCodeLength)) {
        return false;
    }

    const int unusedBits = kMaxCodeLength - tableBits;
    const std::uint32_t tableSize = 1u << tableBits;
    std::uint32_t weight[kMaxCodeLength + 1];
    // For short lengths, start becomes a table index and weight the number of entries a code
    // covers. With tableBits 12, a 3-bit code covers 512 entries.
    for (int len = 1; len <= tableBits; ++len) {
        start[len] >>= unusedBits;
        weight[len] = 1u << (tableBits - len);
    }
    // Long codes keep start and weight in 16-bit left-aligned units, so each one steps to the next
    // code in the full code space.
    for (int len = tableBits + 1; len <= kMaxCodeLength; ++len) {
        weight[len] = 1u << (kMaxCodeLength - len);
    }

    // Entries from the first long code on are tree roots, built from empty below.
    const std::uint32_t firstTreeEntry = start[tableBits + 1] >> unusedBits;
    // Short codes come first in canonical order and fill every entry below firstTreeEntry. The
    // rest are cleared, because 0 marks a link that is not built yet.
    std::fill(table.begin() + firstTreeEntry, table.begin() + tableSize, std::uint16_t{0});

    // A full binary tree with symbolCount leaves has symbolCount - 1 inner nodes, numbered
    // symbolCount to 2 × symbolCount - 2. Link values below symbolCount are therefore symbols.
    const std::uint32_t nodeLimit = 2u * static_cast<std::uint32_t>(symbolCount) - 1;
    std::uint32_t nextNode = static_cast<std::uint32_t>(symbolCount);
    // The first code bit below the table bits; each level shifts code left so the next bit comes
    // into this place.
    const std::uint32_t branchBit = 1u << (kMaxCodeLength - 1 - tableBits);
    for (int symbol = 0; symbol < symbolCount; ++symbol) {
        const int len = lengths[symbol];
        if (len == 0) {
            continue;
        }
        std::uint32_t code = start[len];
        const std::uint32_t next = code + weight[len];
        if (len <= tableBits) {
            std::fill(table.begin() + code, table.begin() + next, static_cast<std::uint16_t>(symbol));
        } else {
            // A long code starts at the table entry for its top tableBits bits and goes down one
            // tree level for each further bit.
            std::uint16_t* link = &table[code >> unusedBits];
            for (int level = len - tableBits; level > 0; --level) {
                if (*link == 0) {
                    if (nextNode >= nodeLimit) {
                        return false;
                    }
                    tree.left[nextNode] = 0;
                    tree.right[nextNode] = 0;
                    *link = static_cast<std::uint16_t>(nextNode++);
                }
                if (*link < symbolCount) {
                    return false;  // a leaf where a branch should be: cannot happen for a complete code
                }
                link = (code & branchBit) != 0 ? &tree.right[*link] : &tree.left[*link];
                code <<= 1;
            }
            *link = static_cast<std::uint16_t>(symbol);
        }
        // The next symbol with this length gets the code right after this one, which gives symbol
        // order within a length.
        start[len] = next;
    }
    return true;
}

}  // namespace veldrin
