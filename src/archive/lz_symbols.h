// The encoder's intermediate form: literals and matches, as the literal/length and position alphabets code
// them.
#pragma once

#include <bit>
#include <cstdint>

#include "archive/compression_format.h"

namespace veldrin {

// A literal byte (symbol 0-255) or a match (symbol 253 + length, with its distance value:
// the distance back minus one).
struct LzSymbol {
    std::uint16_t symbol;
    std::uint16_t distanceValue;
};

inline LzSymbol literalSymbol(std::uint8_t byte) {
    return {byte, 0};
}
inline LzSymbol matchSymbol(int length, int distance) {
    return {static_cast<std::uint16_t>(length + kMatchSymbolBias), static_cast<std::uint16_t>(distance - 1)};
}
inline bool isMatch(LzSymbol s) {
    return s.symbol > 0xFF;
}

// Position symbol j codes a distance value of j bits: 0 for the value 0, else the value's
// bit width; the j - 1 bits below its top bit follow the code.
inline int positionSymbolOf(std::uint32_t distanceValue) {
    return static_cast<int>(std::bit_width(distanceValue));
}
inline int positionExtraBits(int positionSymbol) {
    return positionSymbol > 1 ? positionSymbol - 1 : 0;
}

}  // namespace veldrin
