// Building length-limited canonical Huffman codes for the encoder.
#pragma once

#include <cstdint>
#include <span>

namespace veldrin {

// Code lengths for symbols with the given frequencies: a Huffman code whose lengths are cut to
// maxLength with the total kept exactly complete. Unused symbols get length 0. With fewer than
// two used symbols every length is 0 (such an alphabet is sent as its single symbol instead).
void buildCodeLengths(std::span<const std::uint32_t> frequencies, int maxLength,
                      std::span<std::uint8_t> lengths);

// The canonical codes for the lengths, as the decoder assigns them: shorter codes first,
// equal lengths in increasing symbol order.
void assignCanonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes);

}  // namespace veldrin
