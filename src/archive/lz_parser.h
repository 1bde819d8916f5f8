// Finding matches: hash chains over the sliding window, greedy or one-step lazy parsing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/compression_format.h"
#include "archive/lz_symbols.h"

namespace veldrin {

// The farthest a match reaches back. The window holds 26,624 bytes; the standard archiver
// never reaches further back than this, so our output stays within what every decoder of the
// format has been exercised with.
inline constexpr int kMaxMatchDistance = kBlockSize - 2;

// How hard the parser searches: the three methods differ only in this.
struct ParserSettings {
    int maxChain;    // candidates tried per position
    int goodLength;  // with a pending match at least this long, search a quarter as far
    int niceLength;  // a match this long ends the search
    bool lazy;       // look one byte ahead for a longer match before taking one
};

// Splits data into literals and matches of 3 to 256 bytes, at most kMaxMatchDistance back.
std::vector<LzSymbol> parseLz77(std::span<const std::uint8_t> data, const ParserSettings& settings);

}  // namespace veldrin
