// Constants of the compressed-data format shared by the decoder and the encoder.
#pragma once

#include <cstdint>

namespace veldrin {

// The block the stream hands out is also the decoder's sliding window, so both have this size.
inline constexpr std::int32_t kBlockSize = 26'624;

inline constexpr int kMinMatchLength = 3;
inline constexpr int kMaxMatchLength = 256;

// Literal/length alphabet: 0-255 are literal bytes, 256-509 match lengths 3-256.
inline constexpr int kLiteralLengthSymbols = 510;
inline constexpr int kMatchSymbolBias = 253;  // match length = symbol - 253
// Position alphabet: symbol j stands for a distance value of j bits (0 for value 0).
inline constexpr int kPositionSymbols = 17;
// Code-length alphabet, used to send the literal/length code lengths.
inline constexpr int kCodeLengthSymbols = 19;

inline constexpr int kLiteralCountBits = 9;
inline constexpr int kCodeLengthCountBits = 5;
inline constexpr int kPositionCountBits = 5;
// After the third code-length length, two bits give how many zero lengths follow.
inline constexpr int kCodeLengthZeroRunAfter = 3;
inline constexpr int kBlockSymbolCountBits = 16;

// Codes are at most 16 bits long.
inline constexpr int kMaxCodeLength = 16;
// Lookup widths: codes up to this length decode from one table entry, longer ones walk a tree.
inline constexpr int kLiteralTableBits = 12;
inline constexpr int kShortTableBits = 8;
// Tree nodes are numbered from the alphabet size upward; the literal tree is the largest.
inline constexpr int kTreeNodeLimit = 2 * kLiteralLengthSymbols - 1;

// Code lengths of the literal/length alphabet are sent as code-length symbols: 0 for one
// zero length, 1 for 3-18 zero lengths (4 more bits), 2 for 20-531 zero lengths (9 more
// bits), and 3-18 for the lengths 1-16.
inline constexpr int kShortZeroRunBits = 4;
inline constexpr int kShortZeroRunBase = 3;
inline constexpr int kLongZeroRunBits = 9;
inline constexpr int kLongZeroRunBase = 20;
inline constexpr int kFirstLengthCodeSymbol = 3;
inline constexpr int kCodeLengthSymbolBias = 2;  // length = symbol - 2

// Short-alphabet lengths of 0-6 take three bits; 7 and more are 111 followed by one 1-bit
// per length above 7 and a closing 0-bit.
inline constexpr int kShortLengthEscape = 7;

}  // namespace veldrin
