// Huffman codes: decoding tables from code lengths, and the encoder's length-limited lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>

#include "archive/compression_format.h"
#include "archive/huffman_code.h"
#include "archive/huffman_table.h"

namespace veldrin {
namespace {

// Each code of length L counts 2^(kMaxCodeLength - L); with the 16-bit limit, lengths {1,1} give
// 2^15 + 2^15 = 2^16, the sum of a complete code.
std::uint64_t kraftSum(std::span<const std::uint8_t> lengths) {
    std::uint64_t sum = 0;
    for (std::uint8_t len : lengths) {
        if (len != 0) {
            sum += std::uint64_t{1} << (kMaxCodeLength - len);
        }
    }
    return sum;
}

// Decodes code (len bits, most significant first) through the table and its tree, as the
// decoder walks them.
int decodeThroughTable(const std::vector<std::uint16_t>& table, const HuffmanTree& tree, int tableBits,
                       int symbolCount, std::uint32_t code, int len) {
    // Bits below the code are zero, as if the rest of the stream were zeros.
    const std::uint32_t window = code << (16 - len);  // the 16-bit look-ahead, code on top
    // The top tableBits bits index the table; values below symbolCount are symbols, larger ones
    // are tree node numbers for longer codes.
    int symbol = table[window >> (16 - tableBits)];
    // The mask starts at the first bit after the table's bits and moves down one bit per node, 1
    // going right and 0 left, until a value below symbolCount is reached.
    for (std::uint32_t mask = 1u << (15 - tableBits); symbol >= symbolCount; mask >>= 1) {
        symbol = (window & mask) != 0 ? tree.right[symbol] : tree.left[symbol];
    }
    return symbol;
}

struct TableCase {
    const char* name;
    std::vector<std::uint8_t> lengths;
    bool complete;
};

TEST(DecodeTableTest, AcceptsOnlyCompleteCodes) {
    const std::vector<TableCase> cases = {
        {"two one-bit codes", {1, 1}, true},      {"mixed lengths", {2, 1, 3, 3}, true},
        {"over-full", {1, 1, 1}, false},          {"incomplete", {2, 2, 0, 2}, false},
        {"one symbol of one bit", {0, 1}, false}, {"no code at all", {0, 0, 0}, false},
        {"length above 16", {1, 17, 2}, false},
    };
    // One tree serves every case.
    static HuffmanTree tree;
    for (const TableCase& c : cases) {
        std::vector<std::uint8_t> lengths = c.lengths;
        // Zero padding gives the symbols not listed no code.
        lengths.resize(kCodeLengthSymbols, 0);
        // The table starts filled with 0xFFFF; only the return value is checked.
        std::vector<std::uint16_t> table(1 << kShortTableBits, 0xFFFF);
        EXPECT_EQ(makeDecodeTable(kCodeLengthSymbols, lengths, kShortTableBits, table, tree), c.complete)
            << c.name;
    }
}

// Every code of random complete sets, long codes included, decodes to its own symbol.
TEST(DecodeTableTest, EveryCodeDecodesToItsSymbol) {
    std::mt19937 generator(7);
    static HuffmanTree tree;
    for (int round = 0; round < 40; ++round) {
        // Even rounds use the literal/length alphabet and its table bits, odd rounds the position
        // alphabet and the short table bits.
        const int symbolCount = round % 2 == 0 ? kLiteralLengthSymbols : kPositionSymbols;
        const int tableBits = round % 2 == 0 ? kLiteralTableBits : kShortTableBits;
        // Skewed frequencies make long codes; the encoder's builder keeps the set complete.
        std::vector<std::uint32_t> frequencies(symbolCount);
        for (std::uint32_t& f : frequencies) {
            const int shift = static_cast<int>(generator() % 20);
            // About a third of the symbols get no code; the others get right-shifted random
            // values, often small.
            f = generator() % 3 == 0 ? 0 : 1 + (generator() >> shift) % 1000;
        }
        // Two forced symbols guarantee at least two codes, and the 2^20 weight against small ones
        // pushes the rest deep.
        frequencies[0] = 1;
        frequencies[1] = 1u << 20;
        std::vector<std::uint8_t> lengths(symbolCount);
        buildCodeLengths(frequencies, kMaxCodeLength, lengths);
        std::vector<std::uint16_t> codes(symbolCount);
        assignCanonicalCodes(lengths, codes);
        std::vector<std::uint16_t> table(std::size_t{1} << tableBits);
        ASSERT_TRUE(makeDecodeTable(symbolCount, lengths, tableBits, table, tree)) << "round " << round;
        for (int symbol = 0; symbol < symbolCount; ++symbol) {
            // A symbol of length 0 has no code to look up.
            if (lengths[symbol] != 0) {
                ASSERT_EQ(
                    decodeThroughTable(table, tree, tableBits, symbolCount, codes[symbol], lengths[symbol]),
                    symbol)
                    << "round " << round << " length " << int{lengths[symbol]};
            }
        }
    }
}

// Plain Huffman code lengths without a length limit, from a priority queue.
std::vector<int> referenceHuffmanLengths(const std::vector<std::uint32_t>& frequencies) {
    // Each node carries the symbols beneath it, so merging two nodes adds one bit to every one of
    // their symbols.
    struct Node {
        std::uint64_t weight;
        std::vector<int> symbols;
    };
    // The comparison is inverted, so the queue's top is the lightest node.
    auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight; };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
    std::vector<int> lengths(frequencies.size(), 0);
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (frequencies[s] != 0) {
            queue.push({frequencies[s], {static_cast<int>(s)}});
        }
    }
    // With one or no coded symbol the loop never runs and every length stays 0.
    while (queue.size() > 1) {
        Node a = queue.top();
        queue.pop();
        Node b = queue.top();
        queue.pop();
        for (int s : a.symbols) {
            ++lengths[s];
        }
        for (int s : b.symbols) {
            ++lengths[s];
        }
        a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
        // Ties between equal weights may merge in another order, which can change single lengths
        // but not the total counted by codedBits.
        queue.push({a.weight + b.weight, a.symbols});
    }
    return lengths;
}

// The total bits of all symbols encoded with these lengths: the sum of frequency times length.
std::uint64_t codedBits(const std::vector<std::uint32_t>& frequencies, const auto& lengths) {
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        bits += std::uint64_t{frequencies[s]} * lengths[s];
    }
    return bits;
}

TEST(CodeLengthsTest, OptimalCompleteAndLimitedOnRandomFrequencies) {
    std::mt19937 generator(11);
    int unlimitedRounds = 0;
    for (int round = 0; round < 200; ++round) {
        // Between 2 and 510 symbols per round.
        const std::size_t symbolCount = 2 + generator() % 509;
        std::vector<std::uint32_t> frequencies(symbolCount);
        for (std::uint32_t& f : frequencies) {
            f = generator() % 4 == 0 ? 0 : 1 + generator() % 5000;
        }
        frequencies[generator() % symbolCount] = 7;
        frequencies[generator() % symbolCount] = 9;
        if (round % 4 == 0) {
            // Only multiples of 4 get here, so round % 20 is 0, 4, 8, 12 or 16 and the weight runs
            // from 2^10 to 2^26; round 8 gives 2^18.
            frequencies[generator() % symbolCount] = 1u << (10 + round % 20);  // a dominant symbol
        }
        std::vector<std::uint8_t> lengths(symbolCount);
        buildCodeLengths(frequencies, kMaxCodeLength, lengths);

        // The lengths must form a complete code.
        EXPECT_EQ(kraftSum(lengths), 1u << kMaxCodeLength) << "round " << round;
        const std::vector<int> reference = referenceHuffmanLengths(frequencies);
        for (std::size_t s = 0; s < symbolCount; ++s) {
            // A symbol gets a code exactly when its frequency is nonzero.
            EXPECT_EQ(lengths[s] == 0, frequencies[s] == 0) << "round " << round << " symbol " << s;
        }
        EXPECT_LE(*std::max_element(lengths.begin(), lengths.end()), kMaxCodeLength) << "round " << round;
        // Optimality is compared only when the unlimited lengths already fit the limit.
        if (*std::max_element(reference.begin(), reference.end()) <= kMaxCodeLength) {
            // Where the limit does not bite, the lengths are optimal.
            EXPECT_EQ(codedBits(frequencies, lengths), codedBits(frequencies, reference))
                << "round " << round;
            ++unlimitedRounds;
        }
    }
    // More than half the rounds must actually reach the optimality check.
    EXPECT_GT(unlimitedRounds, 100);
}

TEST(CodeLengthsTest, FibonacciFrequenciesAreCutTo16Bits) {
    // Fibonacci weights make the deepest possible tree: 30 symbols would need 29-bit codes.
    std::vector<std::uint32_t> frequencies = {1, 1};
    while (frequencies.size() < 30) {
        frequencies.push_back(frequencies[frequencies.size() - 1] + frequencies[frequencies.size() - 2]);
    }
    std::vector<std::uint8_t> lengths(frequencies.size());
    buildCodeLengths(frequencies, kMaxCodeLength, lengths);
    EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), kMaxCodeLength);
    EXPECT_EQ(kraftSum(lengths), 1u << kMaxCodeLength);
    // The last Fibonacci weight is the largest.
    EXPECT_EQ(lengths.back(), 1);  // the most frequent symbol keeps the shortest code
}

TEST(CodeLengthsTest, FewerThanTwoSymbolsGetNoCode) {
    // Prefilled with 9 so that stale lengths would show if buildCodeLengths left them in place.
    std::vector<std::uint8_t> lengths(5, 9);
    buildCodeLengths(std::vector<std::uint32_t>{0, 0, 4, 0, 0}, kMaxCodeLength, lengths);
    EXPECT_EQ(lengths, std::vector<std::uint8_t>(5, 0));
}

}  // namespace
}  // namespace veldrin
