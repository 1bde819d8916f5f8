// Compressing one archive member into the static-Huffman LZ77 format the decoder reads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "archive/archive_format.h"

namespace veldrin {

// The member's compressed bytes for method 1 (best), 2 or 3 (fastest search). The format is
// the same for all three. Never empty: even an empty member gets one byte, because a member
// with no compressed bytes would end the archive's directory.
std::vector<std::uint8_t> compressMember(std::span<const std::uint8_t> data, CompressionMethod method);

}  // namespace veldrin
