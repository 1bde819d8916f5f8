// One static-Huffman block of the compressed format: statistics, code choice and output.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "archive/bit_writer.h"
#include "archive/compression_format.h"
#include "archive/lz_symbols.h"

namespace veldrin {

// A block holds at most this many literal/length symbols (its count is sent in 16 bits).
inline constexpr std::uint32_t kMaxBlockSymbols = 0xFFFF;

// Symbol counts of a run of LZ symbols.
struct BlockStatistics {
    std::array<std::uint32_t, kLiteralLengthSymbols> literalFrequencies{};
    std::array<std::uint32_t, kPositionSymbols> positionFrequencies{};
    std::uint64_t extraBits = 0;  // distance bits sent after position codes
    std::uint32_t symbolCount = 0;

    void add(LzSymbol s);
    void add(const BlockStatistics& other);
};

// The codes of one block and what the block costs in bits.
struct BlockCode {
    std::uint32_t symbolCount = 0;
    // A single-symbol alphabet is sent as that symbol alone (-1: a real code is sent).
    int singleLiteral = -1;
    int singleCodeLength = -1;
    int singlePosition = -1;
    std::array<std::uint8_t, kLiteralLengthSymbols> literalLengths{};
    std::array<std::uint16_t, kLiteralLengthSymbols> literalCodes{};
    std::array<std::uint8_t, kCodeLengthSymbols> codeLengthLengths{};
    std::array<std::uint16_t, kCodeLengthSymbols> codeLengthCodes{};
    std::array<std::uint8_t, kPositionSymbols> positionLengths{};
    std::array<std::uint16_t, kPositionSymbols> positionCodes{};
    std::uint64_t headerBits = 0;
    std::uint64_t bodyBits = 0;

    std::uint64_t totalBits() const { return headerBits + bodyBits; }
};

// Chooses the Huffman codes for a block with these statistics and works out its size.
BlockCode planBlock(const BlockStatistics& statistics);

// Writes the block: symbol count, the three code tables, then the symbols.
void writeBlock(BitWriter& out, const BlockCode& code, std::span<const LzSymbol> symbols);

}  // namespace veldrin
