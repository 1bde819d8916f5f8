// Reading one header block of the archive: id, basic header with its CRC, extended headers.
#pragma once

#include <cstdint>
#include <string>

#include "archive/crc32.h"
#include "archive/data_file_input.h"

namespace veldrin {

// What the reader takes from a member's basic header; the rest is not used.
struct MemberHeader {
    std::uint8_t method = 0;
    std::uint32_t compressedSize = 0;  // as stored; checkMemberSizes() bounds them for members
    std::uint32_t uncompressedSize = 0;
    std::uint32_t fileCrc = 0;
    std::string name;  // as stored, not yet cut to the directory's length
};

// Reads the header block at the input's position and leaves the position at the first byte
// after its extended headers, where the member's compressed data starts. Returns the
// compressed size, or 0 at the end marker (header is then left as it was). A block that is
// cut short, has an unknown id, is too large, fails its CRC or has no room for its fields
// and name ends the show as a corrupt data file.
std::uint32_t readHeader(DataFileInput& input, const Crc32Table& crcTable, MemberHeader& header);

// The reader counts a member's bytes in signed 32-bit numbers; a member header whose sizes
// do not fit is corrupt. (The archive's main header uses these fields for other things, so
// only member headers are checked.)
void checkMemberSizes(const MemberHeader& header, std::int64_t headerOffset);

// The basic-header size that a header's id and stored size field stand for.
std::uint16_t basicHeaderSize(std::uint16_t headerId, std::uint16_t storedSize);

}  // namespace veldrin
