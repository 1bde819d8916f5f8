// The archive's container format: header ids, sizes and field offsets shared by reader and writer.
#pragma once

#include <cstdint>

namespace veldrin {

// Every header block starts with one of two ids. With the second, the stored basic-header
// size carries an offset of 0x8000 (modulo 65,536) that is taken off again when reading.
inline constexpr std::uint16_t kHeaderId = 0xEA60;
inline constexpr std::uint16_t kOffsetSizeHeaderId = 0x239A;
inline constexpr std::uint16_t kOffsetSizeBias = 0x8000;

// The largest basic header an archive may hold; larger sizes mark a damaged archive.
inline constexpr std::uint16_t kMaxBasicHeaderSize = 2600;

// Field offsets inside the basic header. The first byte is the size of the fixed part,
// which is also where the member's zero-terminated name starts (a comment follows it).
namespace basic_header {
inline constexpr int kFirstHeaderSize = 0;
inline constexpr int kArchiverVersion = 1;
inline constexpr int kMinimumVersion = 2;
inline constexpr int kHostSystem = 3;
inline constexpr int kFlags = 4;
inline constexpr int kMethod = 5;
inline constexpr int kFileType = 6;
inline constexpr int kReserved = 7;
inline constexpr int kTimestamp = 8;
inline constexpr int kCompressedSize = 12;
inline constexpr int kUncompressedSize = 16;
inline constexpr int kFileCrc = 20;
inline constexpr int kBareNamePosition = 24;  // where the file name starts after its folders
inline constexpr int kAccessMode = 26;
inline constexpr int kHostData = 28;
// The fixed fields of a member header end here; a shorter basic header cannot hold the
// fields the reader takes (method, sizes, CRC).
inline constexpr int kFixedSize = 30;
inline constexpr int kUsedFieldsEnd = kFileCrc + 4;
}  // namespace basic_header

// Compression methods of members. The show reads methods 1 to 3, which share one format
// and differ only in how hard the writer searched for matches; 0 (stored) is not read.
enum class CompressionMethod : std::uint8_t {
    kStored = 0,
    kBest = 1,
    kGood = 2,
    kFast = 3,
};

inline bool isReadableMethod(std::uint8_t method) {
    return method >= 1 && method <= 3;
}

// Member names are kept to 99 characters in the directory.
inline constexpr int kMemberNameCapacity = 100;
inline constexpr int kMaxMemberNameLength = kMemberNameCapacity - 1;

}  // namespace veldrin
