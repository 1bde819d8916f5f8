// Length-limited Huffman code lengths and canonical code assignment.
#include "archive/huffman_code.h"

#include <algorithm>
#include <array>
#include <vector>

#include "archive/compression_format.h"

namespace veldrin {

void buildCodeLengths(std::span<const std::uint32_t> frequencies, int maxLength,
                      std::span<std::uint8_t> lengths) {
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});
    // Used symbols in increasing frequency (ties by symbol, so the result never depends on
    // the sort's whims).
    std::vector<std::uint16_t> symbols;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        if (frequencies[symbol] != 0) {
            symbols.push_back(static_cast<std::uint16_t>(symbol));
        }
    }
    const int leafCount = static_cast<int>(symbols.size());
    if (leafCount < 2) {
        return;
    }
    std::stable_sort(symbols.begin(), symbols.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return frequencies[a] < frequencies[b]; });

    // Two-queue Huffman construction: sorted leaves, and internal nodes that come out in
    // increasing weight by construction. Nodes 0..leafCount-1 are leaves, the rest internal.
    std::vector<std::uint64_t> weight(2 * leafCount - 1);
    std::vector<int> parent(2 * leafCount - 1, -1);
    for (int i = 0; i < leafCount; ++i) {
        weight[i] = frequencies[symbols[i]];
    }
    int nextLeaf = 0;
    int nextInternal = leafCount;
    int created = leafCount;
    auto takeLightest = [&]() {
        if (nextLeaf < leafCount && (nextInternal == created || weight[nextLeaf] <= weight[nextInternal])) {
            return nextLeaf++;
        }
        return nextInternal++;
    };
    while (created < 2 * leafCount - 1) {
        const int a = takeLightest();
        const int b = takeLightest();
        weight[created] = weight[a] + weight[b];
        parent[a] = created;
        parent[b] = created;
        ++created;
    }

    // Depths from the root down (a parent always has a higher number than its children).
    std::vector<int> depth(2 * leafCount - 1, 0);
    std::array<std::uint32_t, kMaxCodeLength + 1> countPerLength{};
    for (int node = 2 * leafCount - 3; node >= 0; --node) {
        depth[node] = depth[parent[node]] + 1;
    }
    for (int i = 0; i < leafCount; ++i) {
        ++countPerLength[std::min(depth[i], maxLength)];
    }

    // Codes cut to maxLength over-fill the code space; move leaves down from shorter lengths
    // until it is exactly full: each step takes one maxLength leaf away and splits a leaf of
    // the longest shorter length into two one level deeper.
    std::uint64_t kraft = 0;
    for (int len = 1; len <= maxLength; ++len) {
        kraft += static_cast<std::uint64_t>(countPerLength[len]) << (maxLength - len);
    }
    while (kraft > (std::uint64_t{1} << maxLength)) {
        --countPerLength[maxLength];
        for (int len = maxLength - 1; len > 0; --len) {
            if (countPerLength[len] != 0) {
                --countPerLength[len];
                countPerLength[len + 1] += 2;
                break;
            }
        }
        --kraft;
    }

    // The most frequent symbols get the shortest codes.
    int next = leafCount - 1;
    for (int len = 1; len <= maxLength; ++len) {
        for (std::uint32_t k = 0; k < countPerLength[len]; ++k) {
            lengths[symbols[next--]] = static_cast<std::uint8_t>(len);
        }
    }
}

void assignCanonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
    std::array<std::uint32_t, kMaxCodeLength + 2> countPerLength{};
    for (std::uint8_t len : lengths) {
        ++countPerLength[len];
    }
    std::array<std::uint32_t, kMaxCodeLength + 2> nextCode{};
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        nextCode[len + 1] = (nextCode[len] + countPerLength[len]) << 1;
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int len = lengths[symbol];
        codes[symbol] = len == 0 ? 0 : static_cast<std::uint16_t>(nextCode[len]++);
    }
}

}  // namespace veldrin
