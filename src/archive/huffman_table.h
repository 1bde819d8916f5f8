// Decoding tables of canonical Huffman codes: a direct lookup for short codes, a tree for long ones.
#pragma once

#include <cstdint>
#include <span>

namespace veldrin {

// The tree links of all decoding tables. Nodes are numbered from the alphabet's size upward,
// so the literal tree (nodes 510 and up) and the short alphabets' trees (17 or 19 and up)
// never share a node, and the arrays can serve every table.
struct HuffmanTree {
    std::uint16_t left[1019];
    std::uint16_t right[1019];
};

// Fills table (2^tableBits entries) from the code lengths of symbolCount symbols, as the
// canonical code assigns them: shorter codes first, equal lengths in symbol order. A code
// of at most tableBits bits fills every entry it prefixes with its symbol; a longer one puts
// a tree under its entry. Returns false, leaving the table unusable, when the lengths do not
// make a complete code (over-full or with unused bit patterns): such a set comes only from
// damaged data, and refusing it keeps every table and tree write inside its array.
bool makeDecodeTable(int symbolCount, std::span<const std::uint8_t> lengths, int tableBits,
                     std::span<std::uint16_t> table, HuffmanTree& tree);

}  // namespace veldrin
